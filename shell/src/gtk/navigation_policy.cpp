#include "navigation_policy.hpp"

#include <casement/navigation.hpp>

#include <string>

namespace casement::gtk {
namespace {

NavigationRequest request_of(WebKitNavigationAction* action, bool new_context) {
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return {.url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)),
          .new_context = new_context,
          .link_click = webkit_navigation_action_get_navigation_type(action) ==
                        WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
          .mouse_button = webkit_navigation_action_get_mouse_button(action),
          .ctrl = (modifiers & GDK_CONTROL_MASK) != 0,
          .shift = (modifiers & GDK_SHIFT_MASK) != 0,
          .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE};
}

// Decides the request; whether the frame may load it.
bool carry_out(const NavigationRequest& request, opener::Launcher& launcher) {
  const auto verdict = decide_navigation(request);
  if (verdict == NavigationVerdict::hand_to_system) {
    std::string url(request.url);
    launcher.open_url(url, [url](std::optional<std::string> error) {
      if (error) g_warning("casement: %s could not be opened: %s", url.c_str(), error->c_str());
    });
  }
  return verdict == NavigationVerdict::load;
}

// The engine does not apply a custom scheme's framing headers, so the shell does: a document of
// the local front end answered for a frame inside another site's page is not shown.
bool refuse_framing(WebKitWebView* webview, WebKitResponsePolicyDecision* decision) {
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  const char* url = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  const char* top = webkit_web_view_get_uri(webview);
  return !may_show_in_frame(url ? url : "", top ? top : "");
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
  const auto request = request_of(action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
  if (carry_out(request, *static_cast<opener::Launcher*>(launcher)))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

// window.open asks for a new web view directly. The window has no second web view to give: the
// request opens in the system or not at all, and the page's window.open returns null.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer launcher) {
  carry_out(request_of(action, true), *static_cast<opener::Launcher*>(launcher));
  return nullptr;
}

}  // namespace

void follow_navigation_policy(WebKitWebView* webview, opener::Launcher& launcher) {
  g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), &launcher);
  g_signal_connect(webview, "create", G_CALLBACK(on_create), &launcher);
}

}  // namespace casement::gtk
