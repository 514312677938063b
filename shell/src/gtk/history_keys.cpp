#include "history_keys.hpp"

#include "script_dialogs.hpp"

namespace casement::gtk {

Key key_of(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return Key::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return Key::right;
    case GDK_KEY_F5: return Key::f5;
    case GDK_KEY_r: return Key::r;
    case GDK_KEY_f: return Key::f;
    case GDK_KEY_p: return Key::p;
    case GDK_KEY_F3: return Key::f3;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return Key::enter;
    case GDK_KEY_Escape: return Key::escape;
    case GDK_KEY_Back: return Key::back;
    case GDK_KEY_Forward: return Key::forward;
    case GDK_KEY_Refresh:
    case GDK_KEY_Reload: return Key::refresh;
    default: return Key::other;
  }
}

// Only the modifiers a person holds: Caps Lock and Num Lock change no chord.
Modifiers modifiers_of(guint state) {
  return {.shift = (state & GDK_SHIFT_MASK) != 0,
          .control = (state & GDK_CONTROL_MASK) != 0,
          .alt = (state & GDK_MOD1_MASK) != 0,
          .super = (state & (GDK_SUPER_MASK | GDK_MOD4_MASK | GDK_HYPER_MASK | GDK_META_MASK)) != 0};
}

namespace {

// X numbers the mouse's back and forward buttons 8 and 9.
Key button_of(guint button) {
  switch (button) {
    case 8: return Key::back_button;
    case 9: return Key::forward_button;
    default: return Key::other;
  }
}

bool possible(WebKitWebView* webview, PageAction action) {
  switch (action) {
    case PageAction::back: return webkit_web_view_can_go_back(webview);
    case PageAction::forward: return webkit_web_view_can_go_forward(webview);
    case PageAction::reload: return true;
    case PageAction::none: return false;
  }
  return false;
}

// A page blocked in a dialog of its own would never see the navigation: its dialogs end first.
void perform(WebKitWebView* webview, PageAction action) {
  if (!possible(webview, action)) return;
  leave_script_dialogs(webview, action);
  move_through_history(webview, action);
}

// On the window, whose handlers run before it hands the key to the focused web view.
gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  return take_history_key(WEBKIT_WEB_VIEW(data), event);
}

gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer) {
  return take_history_button(WEBKIT_WEB_VIEW(widget), event);
}

}  // namespace

void move_through_history(WebKitWebView* webview, PageAction action) {
  if (!possible(webview, action)) return;
  switch (action) {
    case PageAction::back: webkit_web_view_go_back(webview); break;
    case PageAction::forward: webkit_web_view_go_forward(webview); break;
    case PageAction::reload: webkit_web_view_reload(webview); break;
    case PageAction::none: break;
  }
}

bool take_history_key(WebKitWebView* webview, const GdkEventKey* event) {
  const auto action = page_action(key_of(event->keyval), modifiers_of(event->state));
  perform(webview, action);
  return action != PageAction::none;
}

// On the web view, before its own handler passes the button to the page. The release and the
// double presses are taken too, so the page sees no half of a press it never had.
bool take_history_button(WebKitWebView* webview, const GdkEventButton* event) {
  const auto action = page_action(button_of(event->button), modifiers_of(event->state));
  if (event->type == GDK_BUTTON_PRESS) perform(webview, action);
  return action != PageAction::none;
}

void connect_history_keys(GtkWindow* window, WebKitWebView* webview) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), webview);
  g_signal_connect(webview, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(webview, "button-release-event", G_CALLBACK(on_button), nullptr);
}

}  // namespace casement::gtk
