#pragma once
// Menu key combinations in Windows' terms: the virtual key of each key the seam names, the
// text a menu shows for a combination, and the accelerator-table row that binds it.

#include "backend/backend.hpp"

#include <windows.h>

#include <optional>
#include <string>

namespace casement::win32 {

// The virtual key of the key; none for a key without a row here, which the test checks none is.
std::optional<WORD> virtual_key(backend::AcceleratorKey key);

// What a menu shows after the entry's text: "Ctrl+Shift+K", "Alt+F4", "Ctrl+[".
std::wstring accelerator_text(const backend::Accelerator& accelerator);

// The row binding the combination to `command`; none when Windows' tables cannot hold it (a key
// it does not know, or the Windows key, which accelerator tables have no flag for).
std::optional<ACCEL> accelerator_row(const backend::Accelerator& accelerator, WORD command);

}  // namespace casement::win32
