/*
 * Fetches Windows' text for a code, trims its ending and converts it to UTF-8, or writes the code
 * in hexadecimal when no text is left.
 */
#include "system_message.hpp"

#include "utf8.hpp"

#include <cstdio>

namespace casement::win32 {

std::string system_message(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length ? std::wstring(message, length) : std::wstring();
  // FormatMessageW allocated the buffer; LocalFree accepts null when it did not.
  LocalFree(message);
  // The system's texts end in a full stop and a line break.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  if (!text.empty()) return utf8(text);
  char fallback[32];
  // Padded to eight digits: 0x2a gives "error 0x0000002a".
  std::snprintf(fallback, sizeof fallback, "error 0x%08lx", static_cast<unsigned long>(code));
  return fallback;
}

}  // namespace casement::win32
