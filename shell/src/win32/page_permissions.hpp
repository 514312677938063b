#pragma once
// Permission requests of pages, as WebView2 reports them, answered by the portable decision
// (page_requests/page_permission.hpp).

#include "webview2.hpp"

#include <string>

namespace casement::win32 {

// The feature a request asks for, named as the web platform names it; a kind this table does
// not know goes by its number.
std::string permission_feature(COREWEBVIEW2_PERMISSION_KIND kind);

// Sets the request's state to the decision's verdict.
void answer_permission(ICoreWebView2PermissionRequestedEventArgs* args);

}  // namespace casement::win32
