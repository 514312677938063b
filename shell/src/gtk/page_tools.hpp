#pragma once

#include "native_window.hpp"

namespace casement::gtk {

// The window's own tools for its page, on the keys page_tool names: the find bar over the page
// (find_bar.hpp) and the desktop's print dialog. The page's own print() opens the same dialog
// (the engine's default); nothing is printed without it.
void connect_page_tools(NativeWindow& window);

// Opens the desktop's print dialog for the page, over its window.
void print_page(WebKitWebView* webview);

}  // namespace casement::gtk
