/*
 * Settles a web view's permission requests and permission-state queries at once from
 * page_permission, without prompting. A request is first turned into feature names, each of which
 * is looked up, and one denial denies the whole request. Both handlers return TRUE once they have
 * answered, which ends the signal there, and FALSE for notifications, which leaves it to other
 * handlers.
 */
#include "page_permissions.hpp"

#include "page_requests/page_permission.hpp"

#include <string>
#include <vector>

namespace casement::gtk {
namespace {

// The features one request asks for; a request the table does not know goes by its type name.
std::vector<std::string> features(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    std::vector<std::string> asked;
    if (webkit_user_media_permission_is_for_video_device(media)) asked.emplace_back("camera");
    if (webkit_user_media_permission_is_for_audio_device(media)) asked.emplace_back("microphone");
    if (webkit_user_media_permission_is_for_display_device(media)) asked.emplace_back("display-capture");
    // A media request that reports no device falls through to its type name, so the list is never
    // empty. on_request starts from allow and would grant a request with no features.
    if (!asked.empty()) return asked;
  }
  // Holds the type functions, not their results: a GType is known only at run time, so a constexpr
  // table cannot store one.
  static constexpr struct {
    GType (*type)();
    const char* feature;
  } kinds[] = {
      {webkit_geolocation_permission_request_get_type, "geolocation"},
      {webkit_notification_permission_request_get_type, "notifications"},
      {webkit_pointer_lock_permission_request_get_type, "pointer-lock"},
      {webkit_device_info_permission_request_get_type, "device-info"},
      {webkit_media_key_system_permission_request_get_type, "encrypted-media"},
      {webkit_website_data_access_permission_request_get_type, "storage-access"},
      {webkit_clipboard_permission_request_get_type, "clipboard-read"},
      {webkit_install_missing_media_plugins_permission_request_get_type, "install-media-plugins"},
  };
  for (const auto& kind : kinds)
    if (G_TYPE_CHECK_INSTANCE_TYPE(request, kind.type())) return {kind.feature};
  return {G_OBJECT_TYPE_NAME(request)};
}

gboolean on_request(WebKitWebView* webview, WebKitPermissionRequest* request, gpointer) {
  // Left to notifications.cpp, which may ask the person.
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  // Granted only if every feature it asks for is.
  Grant grant = Grant::allow;
  // Only for the log: a request for both devices reads "camera+microphone".
  std::string names;
  for (const auto& feature : features(request)) {
    if (page_permission(feature) == Grant::deny) grant = Grant::deny;
    names += (names.empty() ? "" : "+") + feature;
  }
  if (grant == Grant::allow) {
    webkit_permission_request_allow(request);
  } else {
    g_message("casement: denied %s to %s", names.c_str(), webkit_web_view_get_uri(webview));
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// Answers what a page reads before it asks, from the same decision as on_request, so the two
// agree. The state is granted or denied, never "prompt", since no one would be prompted.
gboolean on_query(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer) {
  if (!g_strcmp0(webkit_permission_state_query_get_name(query), "notifications")) return FALSE;
  const bool granted = page_permission(webkit_permission_state_query_get_name(query)) == Grant::allow;
  webkit_permission_state_query_finish(
      query, granted ? WEBKIT_PERMISSION_STATE_GRANTED : WEBKIT_PERMISSION_STATE_DENIED);
  return TRUE;
}

}  // namespace

void answer_permissions(WebKitWebView* webview) {
  g_signal_connect(webview, "permission-request", G_CALLBACK(on_request), nullptr);
  g_signal_connect(webview, "query-permission-state", G_CALLBACK(on_query), nullptr);
}

}  // namespace casement::gtk
