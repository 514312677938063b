#pragma once

#include <casement/dispatcher.hpp>

#include <webkit2/webkit2.h>

#include <string>
#include <variant>

namespace casement::gtk {

// The names and shapes of the messages between the web-process extension and the shell.
inline constexpr const char* invoke_message = "casement:invoke";  // (s name, v payload, s origin, s url)
inline constexpr const char* answer_message = "casement:answer";  // (b success, s json)

// One invoke message, read and checked: the call without its caller's window, or the failure text
// to answer a message that is not a well-formed call.
struct DecodedInvoke {
  std::string name;
  Payload payload;
  Origin origin;
  std::string url;
};
std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters);

// Routes the web view's bridge messages to the dispatcher, with the caller as the engine reports
// it. The dispatcher must outlive the web view.
void connect_bridge(WebKitWebView* webview, const std::string& window_label, Dispatcher& dispatcher);

}  // namespace casement::gtk
