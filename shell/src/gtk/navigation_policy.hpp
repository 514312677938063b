#pragma once

#include <casement/opener.hpp>

#include <webkit2/webkit2.h>

#include <string>

namespace casement::gtk {

// Decides every navigation and new-window request of the web view by the shell's navigation rules;
// what the user asked to open elsewhere goes to `launcher`, which outlives the web view.
void follow_navigation_policy(WebKitWebView* webview, opener::Launcher& launcher);

// Hands an address the rules let out to the system's handler; a failure is logged.
void open_in_system(opener::Launcher& launcher, std::string url);

}  // namespace casement::gtk
