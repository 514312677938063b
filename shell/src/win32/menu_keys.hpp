#pragma once
// Menu key combinations in Windows' terms: the virtual key of each key name the seam uses, the
// text a menu shows for a combination, and the accelerator-table row that binds it.

#include "backend/backend.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace casement::win32 {

// The virtual key for a key name of backend::Accelerator; none for a name it does not have.
std::optional<WORD> virtual_key(std::string_view name);

// What a menu shows after the entry's text: "Ctrl+Shift+K", "Alt+F4", "Ctrl+[".
std::wstring accelerator_text(const backend::Accelerator& accelerator);

// The row binding the combination to `command`; none when Windows' tables cannot hold it (a key
// it does not know, or the Windows key, which accelerator tables have no flag for).
std::optional<ACCEL> accelerator_row(const backend::Accelerator& accelerator, WORD command);

}  // namespace casement::win32
