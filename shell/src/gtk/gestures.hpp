#pragma once

#include "navigation/gestures.hpp"

#include "download/download.hpp"

#include <webkit2/webkit2.h>

namespace casement::gtk {

// What the person's presses on one web view allow: launches to the system, and downloads.
struct WebViewGestures {
  GestureGate launches{true};
  download::GestureRecord downloads;
};

// The web view's gestures, made the first time with observers of the presses that reach it.
// They only observe: the page gets every press as before.
WebViewGestures& gestures_of(WebKitWebView* webview);

}  // namespace casement::gtk
