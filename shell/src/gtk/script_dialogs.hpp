#pragma once

#include "navigation/page_keys.hpp"

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Shows the page's alert, confirm, prompt and leave-page dialogs as the shell's own, counted
// per document: after the first few, each offers to prevent the page's further dialogs.
void connect_script_dialogs(WebKitWebView* webview);

// The person is about to carry out `action` (back, forward, reload) on the page: its open
// dialog closes, answered as dismissed, and its further ones are suppressed until the next
// document commits. A page whose script goes on asking has its process ended, and `action` is
// carried out again, so that no dialog loop can hold the navigation up.
void leave_script_dialogs(WebKitWebView* webview, PageAction action);

// True while the shell ends the page's process to leave it: its end is no failure to show.
bool ending_trapped_page(WebKitWebView* webview);

}  // namespace casement::gtk
