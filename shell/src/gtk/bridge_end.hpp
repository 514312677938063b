#pragma once

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <string>

namespace casement::gtk {

// Routes the web view's bridge messages (gtk/bridge_messages.hpp) to the host: it keeps the
// identities of the documents its web processes named, and reads each call under its document's.
// The host must outlive the web view.
void connect_bridge(WebKitWebView* webview, const std::string& window_label, backend::Host& host);

}  // namespace casement::gtk
