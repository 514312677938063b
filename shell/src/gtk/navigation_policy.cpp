#include "navigation_policy.hpp"

#include "context_menu.hpp"
#include "gestures.hpp"
#include "press_frames.hpp"

#include "navigation/navigation.hpp"

#include <string>

namespace casement::gtk {
namespace {

NavigationRequest request_of(WebKitWebView* webview, WebKitNavigationAction* action,
                             bool new_context) {
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* method = webkit_uri_request_get_http_method(request);
  return {.url = webkit_uri_request_get_uri(request),
          .new_context = new_context,
          .link_click = webkit_navigation_action_get_navigation_type(action) ==
                        WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
          .mouse_button = webkit_navigation_action_get_mouse_button(action),
          .ctrl = (modifiers & GDK_CONTROL_MASK) != 0,
          .shift = (modifiers & GDK_SHIFT_MASK) != 0,
          .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
          .post = method && g_ascii_strcasecmp(method, "POST") == 0,
          .sandboxed = take_sandboxed_press(
              webview, webkit_navigation_action_is_user_gesture(action) != FALSE)};
}

// Decides the request, with what the person's presses on the view allow; whether the frame may
// load it.
bool carry_out(WebKitWebView* webview, const NavigationRequest& request, opener::Launcher& launcher) {
  return casement::carry_out(request, gestures_of(webview).launches, GestureClock::now(), launcher,
                             log_line);
}

constexpr const char* committed_key = "casement-committed-top";

// The address of the top document the view shows. The view's own address names a page still on
// its way as soon as it is asked for, while the frames that answers arrive for may belong to the
// page before it.
const char* committed_top(WebKitWebView* webview) {
  const auto* top = static_cast<const char*>(g_object_get_data(G_OBJECT(webview), committed_key));
  return top ? top : "";
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(webview);
  g_object_set_data_full(G_OBJECT(webview), committed_key, g_strdup(uri ? uri : ""), g_free);
}

// The engine does not apply a custom scheme's framing headers, so the shell does: a document of
// the local front end answered for a frame inside another site's page is not shown. Here the
// answer is refused before it is read, from the top document that shows; the web process makes
// the decision that counts when the document is made, from the frames it really has around it
// (which this process cannot see: a remote frame inside a local page, say).
bool refuse_framing(WebKitWebView* webview, WebKitResponsePolicyDecision* decision) {
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  const char* url = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  return !may_show_in_frame(url ? url : "", committed_top(webview));
}

gboolean on_decide_policy(WebKitWebView* webview, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer launcher) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    if (!refuse_framing(webview, WEBKIT_RESPONSE_POLICY_DECISION(decision))) return FALSE;  // the engine's own rules
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const auto request =
      request_of(webview, action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
  if (carry_out(webview, request, *static_cast<opener::Launcher*>(launcher)))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

// window.open asks for a new web view directly. The window has no second web view to give: the
// request opens in the system or not at all, and the page's window.open returns null.
GtkWidget* on_create(WebKitWebView* webview, WebKitNavigationAction* action, gpointer launcher) {
  carry_out(webview, request_of(webview, action, true), *static_cast<opener::Launcher*>(launcher));
  return nullptr;
}

}  // namespace

void log_line(LogLevel level, const std::string& line) {
  if (level == LogLevel::warning) g_warning("%s", line.c_str());
  else g_message("%s", line.c_str());
}

void follow_navigation_policy(WebKitWebView* webview, opener::Launcher& launcher) {
  g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), &launcher);
  g_signal_connect(webview, "create", G_CALLBACK(on_create), &launcher);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  offer_context_menu(webview, launcher);
  follow_press_frames(webview);
}

}  // namespace casement::gtk
