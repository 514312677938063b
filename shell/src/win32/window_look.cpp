/*
 * Turns a window entry's settings into the class, extended style and background brush of a window,
 * and holds the helpers for its title bar theme and its place at the bottom of the stack. The two
 * bottom helpers work as a pair, one before a position change is applied and one after it.
 */
#include "window_look.hpp"

#include "utf8.hpp"

#include <dwmapi.h>

#include <cwchar>

namespace casement::win32 {
namespace {

constexpr wchar_t shell_class_name[] = L"CasementWindow";
// DWMWA_USE_IMMERSIVE_DARK_MODE, which mingw-w64's dwmapi.h does not name yet.
constexpr DWORD use_immersive_dark_mode = 20;

}  // namespace

std::optional<std::wstring> register_window_class(const WindowConfig& entry, WNDPROC procedure) {
  std::wstring name = entry.window_classname ? wide(*entry.window_classname) : shell_class_name;
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.style = CS_HREDRAW | CS_VREDRAW;
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  type.lpszClassName = name.c_str();
  // A name registered earlier is accepted, so several windows can share a class; the first
  // registration's settings stay in force.
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return std::nullopt;
  return name;
}

DWORD extended_style_of(const WindowConfig& entry) {
  DWORD style = entry.always_on_top ? WS_EX_TOPMOST : 0;
  if (entry.skip_taskbar) style |= WS_EX_TOOLWINDOW;
  return style;
}

bool theme_title_bar(HWND window, Theme theme) {
  const BOOL dark = theme == Theme::dark;
  return SUCCEEDED(DwmSetWindowAttribute(window, use_immersive_dark_mode, &dark, sizeof dark));
}

bool theme_setting_changed(LPARAM setting) {
  // The system may send this message with no text, hence the null test.
  const auto* text = reinterpret_cast<const wchar_t*>(setting);
  return text && std::wcscmp(text, L"ImmersiveColorSet") == 0;
}

void keep_at_bottom(WINDOWPOS& change) {
  change.hwndInsertAfter = HWND_BOTTOM;
  // With SWP_NOZORDER left set, the system would ignore the bottom position above.
  change.flags &= ~SWP_NOZORDER;
}

void return_to_bottom(HWND window) {
  // SetWindowPos brings another position message, so this test is what ends the repetition.
  if (GetWindow(window, GW_HWNDLAST) != window)
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Brush background_brush(const WindowConfig& entry) {
  if (!entry.background_color) return nullptr;
  const auto& c = *entry.background_color;
  return Brush(CreateSolidBrush(RGB(c.r, c.g, c.b)));
}

}  // namespace casement::win32
