/*
 * Decides whether a request may leave the window. decide replaces the engine's gesture flag with
 * the answer from fresh, asks decide_navigation, and on a launch clears the press so that it
 * cannot buy a second.
 */
#include "navigation/gestures.hpp"

namespace casement {

void GestureGate::pressed(GestureClock::time_point now) { press_ = now; }

bool GestureGate::fresh(bool engine_gesture, GestureClock::time_point now) const {
  if (!engine_gesture) return false;
  if (!sees_presses_) return !last_launch_ || now - *last_launch_ >= gesture_lifetime;
  // A press stamped later than now does not count, and one exactly gesture_lifetime old has
  // expired.
  return press_ && now >= *press_ && now - *press_ < gesture_lifetime;
}

GatedVerdict GestureGate::decide(NavigationRequest request, GestureClock::time_point now) {
  const bool engine_gesture = request.user_gesture;
  request.user_gesture = fresh(engine_gesture, now);
  const NavigationVerdict verdict = decide_navigation(request);
  if (verdict == NavigationVerdict::hand_to_system) {
    press_.reset();
    last_launch_ = now;
    return {.verdict = verdict};
  }
  // Asks again with the engine's word restored, only to learn whether the missing press caused the
  // refusal; the verdict stays refuse.
  if (verdict == NavigationVerdict::refuse && engine_gesture && !request.user_gesture) {
    request.user_gesture = true;
    if (decide_navigation(request) == NavigationVerdict::hand_to_system)
      return {.verdict = verdict, .refused_because = "no fresh, unspent press of the person's asked for it"};
  }
  return {.verdict = verdict};
}

}  // namespace casement
