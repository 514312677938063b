#pragma once
// What happens to a download a page starts: the user is asked where to save it only when a
// gesture of theirs asked for its address and no other save dialog is open; the file name a
// server or page suggests is cleaned before the dialog offers it.

#include "navigation/navigation.hpp"

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace casement::download {

enum class Verdict { ask, refuse_without_gesture, refuse_busy };

// A gesture is checked first, so that a page without one learns nothing from whether a dialog
// happens to be open.
Verdict decide(bool gesture_seen, bool dialog_open);

// Why a refused download was refused, for the log.
std::string_view describe(Verdict verdict);

// The addresses a user's gesture asked one web view to load, fed from every navigation and
// new-window decision of that view (redirects included: the engine keeps the gesture of the
// navigation it redirects, and a download reports the address it was redirected to). A download
// may ask only by taking one of them. Each entry serves one download and lapses as the engine's
// own activation does, after gesture_lifetime; a navigation of its address that did not become a
// download (one without a gesture, or an answer the frame shows) drops it, so that a page cannot
// keep it for later; all of them lapse when a new page commits; the oldest go when more than
// `capacity` are waiting.
class GestureRecord {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t capacity = 16;

  void navigation(std::string_view url, bool user_gesture, Clock::time_point now);
  // The answer for `url` is shown rather than saved.
  void shown(std::string_view url) { drop(url); }
  // True, and the entry is gone, when a gesture asked for exactly `url` within gesture_lifetime.
  bool take(std::string_view url, Clock::time_point now);
  void page_changed() { entries_.clear(); }

private:
  struct Entry {
    std::string url;
    Clock::time_point at;
  };
  void drop(std::string_view url);

  std::deque<Entry> entries_;
};

// Longest name offered, in bytes: well under the 255 most file systems allow, leaving room for
// the " (1)" a file manager adds to a copy.
inline constexpr std::size_t max_name_bytes = 200;
inline constexpr std::string_view fallback_name = "download";

// The name the save dialog suggests for the name a server or page sent: its last path segment,
// valid UTF-8 without control or bidirectional formatting characters, none of the characters
// Windows forbids, no leading dots (which would hide the file) or surrounding blanks and no
// trailing dots, no reserved device name, at most max_name_bytes (the extension kept where it
// fits); fallback_name when nothing is left.
std::string suggested_name(std::string_view sent);

}  // namespace casement::download
