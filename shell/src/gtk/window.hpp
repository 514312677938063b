#pragma once

#include "app.hpp"

#include <casement/config.hpp>
#include <casement/context.hpp>

namespace casement::gtk {

// Makes the window and its web view from a window entry, shows it as the entry says and starts
// the first navigation to `address`. The window is GTK's until it is destroyed.
NativeWindow create_window(const WindowConfig& entry, WebKitWebContext* web_context,
                           const std::optional<WindowIcon>& icon, GtkWindow* parent,
                           const std::string& address);

}  // namespace casement::gtk
