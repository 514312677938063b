#pragma once
// What one press of the person's lets the pages of a web view do outside the window. The engine
// marks a request as a gesture's for as long as its own activation lasts, for every request the
// page makes in that time; a pop-up blocker lets one through. Times are given, not read, so that
// tables can drive the gate.

#include "navigation/navigation.hpp"

#include <chrono>
#include <optional>
#include <string_view>

namespace casement {

using GestureClock = std::chrono::steady_clock;

struct GatedVerdict {
  NavigationVerdict verdict = NavigationVerdict::refuse;
  // Why a request the engine called a gesture's was not launched; empty otherwise.
  std::string_view refused_because = {};
};

// One web view's gate. A backend that sees the person's presses on the view reports each; a
// press buys one launch (a link the person clicked, or the first pop-up of that click) while it
// is fresh and the engine agrees. A backend that cannot see them (the engine keeps its input to
// itself) has only the engine's word, and the gate lets one launch through per lifetime.
class GestureGate {
public:
  explicit GestureGate(bool sees_presses) : sees_presses_(sees_presses) {}

  // A mouse button or key went down on the view.
  void pressed(GestureClock::time_point now);
  // Whether a fresh press of the person's stands behind a request the engine calls a gesture's.
  // Spends nothing: downloads have their own record.
  bool fresh(bool engine_gesture, GestureClock::time_point now) const;
  // The verdict for `request`, whose user_gesture is the engine's word; a launch spends the press.
  GatedVerdict decide(NavigationRequest request, GestureClock::time_point now);

private:
  bool sees_presses_;
  // The last press not yet spent; without presses, when the last launch went.
  std::optional<GestureClock::time_point> press_;
  std::optional<GestureClock::time_point> last_launch_;
};

}  // namespace casement
