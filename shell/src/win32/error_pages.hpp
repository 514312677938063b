#pragma once
// The shell's own error page in a web view whose page's render process ended or hangs
// (ProcessFailed) or whose navigation met a certificate the engine cannot verify, with the same
// portable page as on Linux (navigation/error_page.hpp).

#include "event_tokens.hpp"
#include "webview2.hpp"

#include <string>
#include <string_view>

namespace casement::win32 {

// The address of the error page's document (NavigateToString's).
inline constexpr std::string_view error_page_document = "about:blank";

// Listens to the view's process failures: a render process that exited or stopped answering
// leaves the web view usable but its page gone, so the view shows the error page for the page's
// address, whose "Try again" loads that address once more. Nothing retries by itself. Every
// certificate error is refused; a navigation's shows the error page for its address.
void show_error_pages(ICoreWebView2* webview, EventTokens& tokens);

// The document script that gives the error page's "Try again" button its action: the page
// itself carries no script. Every document gets it; only the error page's click counts.
std::string error_page_retry_script();

}  // namespace casement::win32
