#pragma once
// Permission requests of pages, as WebView2 reports them, answered by the portable decision
// (page_requests/page_permission.hpp).

#include "webview2.hpp"

#include <optional>
#include <string>

namespace casement::win32 {

// Who may ask to show notifications, and where the answers a person gave are kept.
struct NotificationRule {
  std::optional<std::string> site;  // the origin that may ask (notification_site)
  std::string answers_file;         // empty: no answers are kept
};

// The feature a request asks for, named as the web platform names it; a kind this table does
// not know goes by its number.
std::string permission_feature(COREWEBVIEW2_PERMISSION_KIND kind);

// Sets the request's state to the decision's verdict. A request to show notifications goes by
// `notifications`: refused, granted by a kept answer, or left undecided, which leaves the person's
// answer to the engine's own prompt; the engine keeps that answer in its profile, in the
// application's data folder, and asks no more for that origin.
void answer_permission(ICoreWebView2PermissionRequestedEventArgs* args,
                       const NotificationRule& notifications);

}  // namespace casement::win32
