#pragma once

#include "navigation/launches.hpp"

#include <casement/opener.hpp>

#include <webkit2/webkit2.h>

#include <string>

namespace casement::gtk {

// Decides every navigation and new-window request of the web view by the shell's navigation rules;
// what the user asked to open elsewhere goes to `launcher`, which outlives the web view.
void follow_navigation_policy(WebKitWebView* webview, opener::Launcher& launcher);

// Writes one of the core's lines to GLib's log.
void log_line(LogLevel level, const std::string& line);

}  // namespace casement::gtk
