/*
 * Asks Windows for monitors, scales and the app theme, and turns physical pixels into logical ones
 * by dividing by a scale. Failed queries fall back to scale 1, an unnamed monitor with empty
 * areas, no primary monitor or the light theme, so callers get no error codes.
 */
#include "desktop.hpp"

#include "utf8.hpp"

#include <shellscalingapi.h>

#include <cmath>

namespace casement::win32 {
namespace {

// Halves round away from zero: 3 at scale 2 gives 2, and -3 gives -2.
int scaled_down(LONG physical, double scale) {
  return static_cast<int>(std::lround(physical / scale));
}

// `list` is the vector all_monitors passes through the enumeration; returning TRUE asks for the
// next monitor.
BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<backend::Monitor>*>(list)->push_back(describe_monitor(monitor));
  return TRUE;
}

}  // namespace

double monitor_scale(HMONITOR monitor) {
  UINT x = 0, y = 0;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) return 1;
  // 144 DPI gives 144 / 96 = 1.5.
  return x / base_dpi;
}

double window_scale(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  return dpi ? dpi / base_dpi : 1;
}

backend::Rect logical(const RECT& physical, double scale) {
  // The size is scaled by itself, not taken from the rounded edges: at scale 2, edges 1 and 2 both
  // round to 1, yet the width of 1 still gives 1.
  return {{scaled_down(physical.left, scale), scaled_down(physical.top, scale)},
          {scaled_down(physical.right - physical.left, scale),
           scaled_down(physical.bottom - physical.top, scale)}};
}

backend::Point logical(POINT physical, double scale) {
  return {scaled_down(physical.x, scale), scaled_down(physical.y, scale)};
}

backend::Monitor describe_monitor(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // The size tells Windows that this is the extended structure, with room for the device name.
  info.cbSize = sizeof info;
  const double scale = monitor_scale(monitor);
  if (!GetMonitorInfoW(monitor, &info)) return {std::nullopt, {}, {}, scale};
  // The device name (\\.\DISPLAY1) is the only name Windows gives every monitor.
  return {utf8(info.szDevice), logical(info.rcMonitor, scale), logical(info.rcWork, scale), scale};
}

std::vector<backend::Monitor> all_monitors() {
  std::vector<backend::Monitor> list;
  EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::optional<backend::Monitor> primary_monitor() {
  // The primary monitor is the one holding the virtual screen's origin.
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

Theme user_theme() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read =
      RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0 ? Theme::dark : Theme::light;
}

}  // namespace casement::win32
