#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// A load whose certificate fails verification ends there: the context fails it, whatever the
// engine's default, and the shell never adds an exception for a certificate.
void fail_certificate_errors(WebKitWebContext* web_context);

// Logs each load of `webview` that failed on its certificate. The shell's error page takes
// its place; nothing the site sent is shown.
void log_certificate_errors(WebKitWebView* webview);

}  // namespace casement::gtk
