/*
 * Settles a page's permission request by writing a state into the event's arguments.
 * answer_permission reads the kind and the address, then takes one of two routes: a notification
 * request goes through decide_notifications, which weighs the address, the user's gesture and the
 * kept answers, while any other kind is looked up by feature name with page_permission. What
 * neither route allows or leaves to the engine falls through to one shared ending that logs and
 * denies.
 */
#include "page_permissions.hpp"

#include "engine_text.hpp"

#include "page_requests/notifications.hpp"
#include "page_requests/page_permission.hpp"

#include <cstdio>

namespace casement::win32 {

std::string permission_feature(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE: return "microphone";
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA: return "camera";
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION: return "geolocation";
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS: return "notifications";
    case COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS: return "sensors";
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ: return "clipboard-read";
    case COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS: return "automatic-downloads";
    case COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE: return "file-system-access";
    case COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY: return "autoplay";
    case COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS: return "local-fonts";
    default: return "webview2-permission-" + std::to_string(static_cast<unsigned>(kind));
  }
}

namespace {

// The web view's event cannot tell a frame's request from the main frame's: the engine gives the
// frames' own event (ICoreWebView2Frame3) a handler interface whose id is not among the facts
// this backend is written from. A frame of another origin is refused by its origin all the same.
NotificationVerdict decide_notifications(ICoreWebView2PermissionRequestedEventArgs* args,
                                         const std::string& uri, const NotificationRule& rule) {
  // Stays FALSE if the getter writes nothing, so the request then counts as made without a
  // gesture.
  BOOL user_initiated = FALSE;
  args->get_IsUserInitiated(&user_initiated);
  const NotificationRequest request{
      .address = uri, .main_frame = true, .user_initiated = user_initiated != FALSE};
  // The file is read anew at each notification request, so a changed answer counts from the next
  // one; with no path, the decision gets default-constructed answers.
  const auto kept = rule.answers_file.empty() ? NotificationAnswers{}
                                              : read_notification_answers(rule.answers_file);
  return decide_notification_request(request, rule.site, kept);
}

}  // namespace

void answer_permission(ICoreWebView2PermissionRequestedEventArgs* args,
                       const NotificationRule& notifications) {
  // If the getter writes nothing, the kind stays unknown: it gets a numbered name and takes the
  // page_permission route.
  auto kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  args->get_PermissionKind(&kind);
  const auto feature = permission_feature(kind);
  const auto uri = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  if (kind == COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS) {
    switch (decide_notifications(args, uri.value_or(""), notifications)) {
      case NotificationVerdict::allow:
        args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
        return;
      case NotificationVerdict::ask:
        args->put_State(COREWEBVIEW2_PERMISSION_STATE_DEFAULT);
        return;
      // Leaves the switch only, to reach the denial below that the other kinds share.
      case NotificationVerdict::deny:
        break;
    }
  } else if (page_permission(feature) == Grant::allow) {
    args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    return;
  }
  std::fprintf(stderr, "casement: denied %s to %s\n", feature.c_str(), uri ? uri->c_str() : "(unknown)");
  // Set explicitly, because the default state would leave the question to the engine's prompt.
  args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
}

}  // namespace casement::win32
