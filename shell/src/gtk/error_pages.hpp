#pragma once

#include "navigation/error_page.hpp"

#include <webkit2/webkit2.h>

#include <optional>

namespace casement::gtk {

// Shows the shell's own page in `webview` when its main frame cannot load or its web process
// ends, and gives the page's "Try again" button its action. The page has an opaque origin, so
// it is never the application-local one, and it retries nothing by itself.
void connect_error_pages(WebKitWebView* webview);

// The page a failed main-frame load shows, or none for loads the user or the shell cancelled,
// interrupted by a policy decision (a refused navigation, a download) or handed to a plug-in.
std::optional<FailureKind> load_failure_kind(GQuark domain, int code);

FailureKind termination_kind(WebKitWebProcessTerminationReason reason);

}  // namespace casement::gtk
