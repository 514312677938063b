#pragma once
// The system's own text for an error code, in UTF-8.

#include <windows.h>

#include <string>

namespace casement::win32 {

// For a Win32 error (GetLastError) or an HRESULT; "error 0x..." when the system has no text.
std::string system_message(DWORD code);
inline std::string system_message_of(HRESULT result) {
  return system_message(static_cast<DWORD>(result));
}

}  // namespace casement::win32
