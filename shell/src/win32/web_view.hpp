#pragma once
// The web view the WebView2 half puts into a window.

#include "browser.hpp"
#include "com_ptr.hpp"
#include "page_permissions.hpp"
#include "webview2.hpp"

#include <memory>

namespace casement::win32 {

// Starts making the view's controller for `window` at once; the view is usable before it exists.
// Its pages' notification requests go by `notifications`.
std::unique_ptr<BrowserView> make_web_view(ComPtr<ICoreWebView2Environment> environment,
                                           backend::Host& host, HWND window,
                                           const WindowConfig& entry,
                                           NotificationRule notifications);

}  // namespace casement::win32
