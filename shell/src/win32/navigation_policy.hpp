#pragma once
// Navigations and requests for new windows, as WebView2 reports them, handed to the portable
// navigation rules (casement/navigation.hpp); the verdict carried out here.

#include "webview2.hpp"

#include <casement/opener.hpp>

#include <optional>
#include <string_view>

namespace casement::win32 {

// A navigation about to start in the top document (`top_url` none) or in a frame inside the top
// document at `top_url`. Cancels it unless it is to load; true when it loads.
bool carry_out_navigation(ICoreWebView2NavigationStartingEventArgs* args, opener::Launcher& launcher,
                          std::optional<std::string_view> top_url);

// window.open or a link to a new browsing context. The window has no second web view to give:
// the address opens in the system or not at all, and the page's window.open returns null.
void carry_out_new_window(ICoreWebView2NewWindowRequestedEventArgs* args, opener::Launcher& launcher);

}  // namespace casement::win32
