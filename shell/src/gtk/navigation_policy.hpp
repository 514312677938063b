#pragma once

#include <casement/opener.hpp>

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Decides every navigation and new-window request of the web view by the shell's navigation rules;
// what the user asked to open elsewhere goes to `launcher`, which outlives the web view.
void follow_navigation_policy(WebKitWebView* webview, opener::Launcher& launcher);

}  // namespace casement::gtk
