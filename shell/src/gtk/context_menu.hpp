#pragma once

#include <casement/opener.hpp>

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Makes the engine's context-menu entries that leave the page do what the person chose: download
// entries ask where to save, entries that open a new window hand the address to `launcher` (which
// outlives the web view) under the rules of a clicked link; entries that could do neither go.
void offer_context_menu(WebKitWebView* webview, opener::Launcher& launcher);

}  // namespace casement::gtk
