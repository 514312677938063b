/*
 * Decides whether a download may open the save dialog, and keeps the gestures that permit one in a
 * queue with the oldest at the front.
 */
#include "download/download.hpp"

#include <algorithm>

namespace casement::download {

Verdict decide(bool gesture_seen, bool dialog_open) {
  if (!gesture_seen) return Verdict::refuse_without_gesture;
  return dialog_open ? Verdict::refuse_busy : Verdict::ask;
}

std::string_view describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::ask:
      return "asks where to save";
    case Verdict::refuse_without_gesture:
      return "refused: no user gesture asked for it";
    case Verdict::refuse_busy:
      return "refused: a save dialog is already open";
  }
  return "refused";
}

void GestureRecord::navigation(std::string_view url, bool user_gesture, Clock::time_point now) {
  // Removes every entry for the address, including those that earlier gestures added.
  if (!user_gesture) return drop(url);
  // Repeats are kept: two gestures for one address leave two entries, enough for two takes.
  entries_.push_back({std::string(url), now});
  if (entries_.size() > capacity) entries_.pop_front();
}

void GestureRecord::drop(std::string_view url) {
  std::erase_if(entries_, [&](const Entry& entry) { return entry.url == url; });
}

bool GestureRecord::take(std::string_view url, Clock::time_point now) {
  // Expired entries go first, whatever their address, so the search below finds only live ones; an
  // age of exactly gesture_lifetime is already too old.
  std::erase_if(entries_, [&](const Entry& entry) { return now - entry.at >= gesture_lifetime; });
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& entry) { return entry.url == url; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

}  // namespace casement::download
