#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// The find bar of `webview`: a text field floating at the top right of `layer`, over the page,
// with the count of matches and buttons for the previous match, the next one and closing it.
// Typing finds and highlights as it goes; Enter, Shift+Enter and Escape in the field do what
// find_bar_key says. Hidden until opened; it lives as long as the view.
void attach_find_bar(GtkOverlay* layer, WebKitWebView* webview);

// Shows the bar with the focus in its field and the field's text selected.
void open_find_bar(WebKitWebView* webview);

// Goes to the next match of the bar's text, or the previous one; opens the bar while it has no
// text to look for.
void find_again(WebKitWebView* webview, bool backwards);

}  // namespace casement::gtk
