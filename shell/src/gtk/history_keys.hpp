#pragma once

#include "navigation/page_keys.hpp"

#include <webkit2/webkit2.h>

namespace casement::gtk {

// A GDK key as the core's key tables name it, and the modifiers held with it.
Key key_of(guint keyval);
Modifiers modifiers_of(guint state);

// Alt+Left/Alt+Right, the mouse's back and forward buttons, F5 and Ctrl+R move through and
// reload `webview`'s history. They are taken before the page sees them, so that no page can
// keep the user from leaving it.
void connect_history_keys(GtkWindow* window, WebKitWebView* webview);

// The same for a press that reached another window of the view's, such as a dialog the page
// opened: true when the shell took it.
bool take_history_key(WebKitWebView* webview, const GdkEventKey* event);
bool take_history_button(WebKitWebView* webview, const GdkEventButton* event);

// Goes back, forward or reloads, where the history allows, with nothing else first.
void move_through_history(WebKitWebView* webview, PageAction action);

}  // namespace casement::gtk
