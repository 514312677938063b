#pragma once

#include "backend/platform_directories.hpp"

#include <memory>

namespace casement::gtk {

// The user's directories after the XDG rules, as GLib reads them.
std::unique_ptr<const PlatformDirectories> xdg_directories();

}  // namespace casement::gtk
