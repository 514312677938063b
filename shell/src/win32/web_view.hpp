#pragma once
// The web view the WebView2 half puts into a window.

#include "browser.hpp"
#include "com_ptr.hpp"
#include "page_permissions.hpp"
#include "start_up.hpp"
#include "webview2.hpp"

#include <memory>

namespace casement::win32 {

// Starts making the view's controller for `window` at once; the view is usable before it exists.
// Its pages' notification requests go by `notifications`. A view of the start-up (`start_up`
// given) that cannot be made or load its first page fails the start-up; another only says so.
std::unique_ptr<BrowserView> make_web_view(ComPtr<ICoreWebView2Environment> environment,
                                           backend::Host& host, HWND window,
                                           const WindowConfig& entry,
                                           NotificationRule notifications, StartUp* start_up);

}  // namespace casement::win32
