#include "press_frames.hpp"

#include "navigation/navigation.hpp"

#include <chrono>

namespace casement::gtk {
namespace {

// The engine does not say which frame asked for a navigation, and a frame sandboxed without
// scripts never gets the extension's scripts: only its parent's document knows the sandbox, as
// the frame element's attribute. So the page is asked, at each press, which frames the press goes
// into. The question goes out before the engine hands the press on, over the same channel, so
// the page answers it before it sees the press, and the answer is back before any navigation the
// press leads to is decided. A later press may be answered before that navigation too (a link
// navigates in a task of its own): so a press into a sandboxed frame holds until a navigation of
// a person's press has been decided, or as long as a press lets a page act. (A parent page could
// move its frames between a press and the question only with the press already in hand, that
// is, as the page that could launch for itself.)
using Clock = std::chrono::steady_clock;
constexpr const char* state_key = "casement-sandboxed-press";

struct SandboxedPress {
  bool held = false;
  Clock::time_point at;
};

SandboxedPress& sandboxed_press(WebKitWebView* webview) {
  auto* press = static_cast<SandboxedPress*>(g_object_get_data(G_OBJECT(webview), state_key));
  if (!press) {
    press = new SandboxedPress;
    g_object_set_data_full(G_OBJECT(webview), state_key, press,
                           [](gpointer p) { delete static_cast<SandboxedPress*>(p); });
  }
  return *press;
}

void on_answer(GObject* source, GAsyncResult* result, gpointer) {
  auto* webview = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(webview, result, &error);
  GVariant* answer = reply ? webkit_user_message_get_parameters(reply) : nullptr;
  // A page that cannot say where the press went launches nothing from it.
  if (!answer || !g_variant_is_of_type(answer, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(answer))
    sandboxed_press(webview) = {true, Clock::now()};
  if (error) g_error_free(error);
  if (reply) g_object_unref(reply);
  g_object_unref(webview);
}

void ask(WebKitWebView* webview, bool by_key, double x, double y) {
  const double zoom = webkit_web_view_get_zoom_level(webview);
  WebKitUserMessage* message = webkit_user_message_new(
      press_target_message, g_variant_new("(bdd)", by_key, x / zoom, y / zoom));
  webkit_web_view_send_message_to_page(webview, message, nullptr, on_answer, g_object_ref(webview));
}

gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer) {
  ask(WEBKIT_WEB_VIEW(widget), false, event->x, event->y);
  return FALSE;  // the engine's own handling follows
}

// A finger's tap reaches the engine as touch events; where it begins is where it lands.
gboolean on_touch(GtkWidget* widget, GdkEventTouch* event, gpointer) {
  if (event->type == GDK_TOUCH_BEGIN) ask(WEBKIT_WEB_VIEW(widget), false, event->x, event->y);
  return FALSE;
}

gboolean on_key(GtkWidget* widget, GdkEventKey*, gpointer) {
  ask(WEBKIT_WEB_VIEW(widget), true, 0, 0);
  return FALSE;
}

}  // namespace

void follow_press_frames(WebKitWebView* webview) {
  // Connected before the engine's own handlers, which run last.
  g_signal_connect(webview, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(webview, "touch-event", G_CALLBACK(on_touch), nullptr);
  g_signal_connect(webview, "key-press-event", G_CALLBACK(on_key), nullptr);
}

bool take_sandboxed_press(WebKitWebView* webview, bool user_gesture) {
  if (!user_gesture) return false;
  auto& press = sandboxed_press(webview);
  const bool sandboxed = press.held && Clock::now() - press.at < gesture_lifetime;
  press.held = false;
  return sandboxed;
}

}  // namespace casement::gtk
