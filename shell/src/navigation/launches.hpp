#pragma once
// Carrying out a navigation or new-window request: the web view's gate decides, what the rules
// let out goes to the system's handler, and a refusal or a failed launch is logged. A backend
// reads the engine's event into a request and tells the engine whether the frame loads.

#include "navigation/gestures.hpp"

#include "navigation/navigation.hpp"
#include <casement/opener.hpp>

#include <functional>
#include <string>

namespace casement {

enum class LogLevel { message, warning };
// Where the core's lines go: each backend writes them the way its platform logs. It may be
// called after the web view is gone, when a launch fails late.
using LogSink = std::function<void(LogLevel level, const std::string& line)>;

// Decides `request` through `gate` at `now` and hands a launch to `launcher`; whether the frame
// may load it.
bool carry_out(const NavigationRequest& request, GestureGate& gate, GestureClock::time_point now,
               opener::Launcher& launcher, const LogSink& log);

// Hands an address the rules let out to the system's handler; a failure is logged.
void open_in_system(opener::Launcher& launcher, std::string url, const LogSink& log);

}  // namespace casement
