#pragma once

#include "native_window.hpp"

#include "image/rgba_image.hpp"

#include <casement/config.hpp>

#include <memory>

namespace casement::gtk {

// Makes the window and its web view from a window entry and shows it as the entry says; the web
// view has loaded nothing yet. The window is GTK's until it is destroyed; it shows `icon` (when
// given) in place, so the pixels must outlive it.
std::unique_ptr<NativeWindow> create_window(const WindowConfig& entry, WebKitWebContext* web_context,
                           const RgbaImage* icon, GtkWindow* parent);

}  // namespace casement::gtk
