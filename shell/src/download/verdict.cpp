#include <casement/download.hpp>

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

void GestureRecord::navigation(std::string_view url, bool user_gesture) {
  if (!user_gesture) return;
  urls_.emplace_back(url);
  if (urls_.size() > capacity) urls_.pop_front();
}

bool GestureRecord::take(std::string_view url) {
  const auto it = std::find(urls_.begin(), urls_.end(), url);
  if (it == urls_.end()) return false;
  urls_.erase(it);
  return true;
}

}  // namespace casement::download
