#include "page_tools.hpp"

#include "find_bar.hpp"
#include "gobject_ptr.hpp"
#include "history_keys.hpp"

#include "navigation/page_keys.hpp"

namespace casement::gtk {
namespace {

// On the window, before it hands the key to the focused web view or the find bar's field.
gboolean on_key(GtkWidget*, GdkEventKey* event, WebKitWebView* webview) {
  switch (page_tool(key_of(event->keyval), modifiers_of(event->state))) {
    case PageTool::find: open_find_bar(webview); return TRUE;
    case PageTool::find_next: find_again(webview, false); return TRUE;
    case PageTool::find_previous: find_again(webview, true); return TRUE;
    case PageTool::print: print_page(webview); return TRUE;
    case PageTool::none: return FALSE;
  }
  return FALSE;
}

}  // namespace

void print_page(WebKitWebView* webview) {
  GObjectPtr<WebKitPrintOperation> print(webkit_print_operation_new(webview));
  // Runs until the person answers; printing, if they chose it, goes on after.
  webkit_print_operation_run_dialog(print.get(),
                                    GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(webview))));
}

void connect_page_tools(NativeWindow& window) {
  attach_find_bar(window.page_layer, window.webview);
  g_signal_connect(window.window, "key-press-event", G_CALLBACK(on_key), window.webview);
}

}  // namespace casement::gtk
