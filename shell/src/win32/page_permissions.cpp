#include "page_permissions.hpp"

#include "engine_text.hpp"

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

void answer_permission(ICoreWebView2PermissionRequestedEventArgs* args) {
  auto kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  args->get_PermissionKind(&kind);
  const auto feature = permission_feature(kind);
  if (page_permission(feature) == Grant::allow) {
    args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    return;
  }
  const auto uri = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  std::fprintf(stderr, "casement: denied %s to %s\n", feature.c_str(), uri ? uri->c_str() : "(unknown)");
  args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
}

}  // namespace casement::win32
