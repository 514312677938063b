#pragma once
// What the desktop says: its monitors, in the seam's logical pixels, and the user's theme.

#include "backend/backend.hpp"

#include <windows.h>

#include <optional>
#include <vector>

namespace casement::win32 {

// Windows' pixels per inch at scale 1.
inline constexpr double base_dpi = 96;

// A monitor's scale: its effective DPI over the base one.
double monitor_scale(HMONITOR monitor);
// A window's scale: the DPI of the monitor it is on (per-monitor awareness) over the base one.
double window_scale(HWND window);

// Physical pixels to logical ones at `scale`, rounded to the nearest.
backend::Rect logical(const RECT& physical, double scale);
backend::Point logical(POINT physical, double scale);

backend::Monitor describe_monitor(HMONITOR monitor);
// In the system's order.
std::vector<backend::Monitor> all_monitors();
std::optional<backend::Monitor> primary_monitor();

// The user's "apps use light theme" setting; light when it cannot be read.
Theme user_theme();

}  // namespace casement::win32
