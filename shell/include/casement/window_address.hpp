#pragma once

#include <casement/config.hpp>

#include <string>

namespace casement {

// The address a window opens: external and custom-protocol URLs unchanged; an app path joined to
// the application URL (the front-end address, or the application-local origin).
std::string resolve_window_address(const WindowUrl& url, const Config& config);

}  // namespace casement
