#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Alt+Left/Alt+Right, the mouse's back and forward buttons, F5 and Ctrl+R move through and
// reload `webview`'s history. They are taken before the page sees them, so that no page can
// keep the user from leaving it.
void connect_history_keys(GtkWindow* window, WebKitWebView* webview);

}  // namespace casement::gtk
