#pragma once
// What a window's entry says of its frame beyond its size and place: the window class it is made
// from, the taskbar, the stacking order, the title bar's theme and the background.

#include "backend/backend.hpp"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace casement::win32 {

// Registers the class the entry names (windowClassname), else the shell's own, with `procedure`;
// its name, or nothing when the system refuses it. A name registered before is used again.
std::optional<std::wstring> register_window_class(const WindowConfig& entry, WNDPROC procedure);

// The extended styles of the entry: above other windows, or out of the taskbar (a tool window,
// which the taskbar leaves out).
DWORD extended_style_of(const WindowConfig& entry);

// Asks the frame to draw its title bar in `theme` (DWMWA_USE_IMMERSIVE_DARK_MODE); false when
// the system does not take it (before Windows 10 20H1).
bool theme_title_bar(HWND window, Theme theme);

// Whether a WM_SETTINGCHANGE's text says the user's light or dark choice may have changed.
bool theme_setting_changed(LPARAM setting);

// Keeps a window that is always on the bottom there through every change of its place it is
// asked about (WM_WINDOWPOSCHANGING)...
void keep_at_bottom(WINDOWPOS& change);
// ...and puts it back once raised without being asked, as activation does under wine.
void return_to_bottom(HWND window);

struct DeleteBrush {
  void operator()(HBRUSH brush) const { DeleteObject(brush); }
};
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteBrush>;

// A brush of the entry's background colour (opaque: a build for Windows refuses any other), or
// null when it has none.
Brush background_brush(const WindowConfig& entry);

}  // namespace casement::win32
