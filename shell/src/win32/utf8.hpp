/*
 * Converts a non-empty string whole in either direction with two system calls: the first measures
 * the result, the second fills it.
 */
#pragma once
// UTF-8 to and from the UTF-16 that Win32 calls take.

#include <windows.h>

#include <string>
#include <string_view>

namespace casement::win32 {

inline std::wstring wide(std::string_view text) {
  // A length of zero makes the system call fail, so empty text never gets that far.
  if (text.empty()) return {};
  // With an explicit source length no terminating null is counted, so the result holds just the
  // text.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

inline std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

}  // namespace casement::win32
