#include "gestures.hpp"

namespace casement::gtk {
namespace {

constexpr char gestures_key[] = "casement-gestures";

gboolean on_press(GtkWidget*, GdkEvent* event, gpointer gestures) {
  // A finger's tap reaches the engine as touch events, not as a button press.
  if (event->type != GDK_TOUCH_UPDATE && event->type != GDK_TOUCH_END &&
      event->type != GDK_TOUCH_CANCEL)
    static_cast<WebViewGestures*>(gestures)->launches.pressed(GestureClock::now());
  return FALSE;
}

}  // namespace

WebViewGestures& gestures_of(WebKitWebView* webview) {
  if (auto* found = static_cast<WebViewGestures*>(g_object_get_data(G_OBJECT(webview), gestures_key)))
    return *found;
  auto* made = new WebViewGestures;
  g_object_set_data_full(G_OBJECT(webview), gestures_key, made,
                         +[](gpointer p) { delete static_cast<WebViewGestures*>(p); });
  // The view's own handlers run after these (the signals run last), so the press is known
  // before the engine hears of it.
  g_signal_connect(webview, "button-press-event", G_CALLBACK(on_press), made);
  g_signal_connect(webview, "key-press-event", G_CALLBACK(on_press), made);
  g_signal_connect(webview, "touch-event", G_CALLBACK(on_press), made);
  return *made;
}

}  // namespace casement::gtk
