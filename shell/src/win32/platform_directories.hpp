#pragma once

#include "backend/platform_directories.hpp"

#include <memory>

namespace casement::win32 {

// The user's and the system's known folders, as the shell reports them.
std::unique_ptr<const PlatformDirectories> known_folders();

}  // namespace casement::win32
