#pragma once

#include "invoke_decode.hpp"

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <string>

namespace casement::gtk {

// The names and shapes of the messages between the web-process extension and the shell.
inline constexpr const char* invoke_message = "casement:invoke";  // (s name, v payload, s origin, s url)
inline constexpr const char* answer_message = "casement:answer";  // (b success, s json)

// Routes the web view's bridge messages to the host, with the caller as the engine reports it.
// The host must outlive the web view.
void connect_bridge(WebKitWebView* webview, const std::string& window_label, backend::Host& host);

}  // namespace casement::gtk
