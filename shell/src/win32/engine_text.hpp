#pragma once
// Texts that come from the engine: strings it allocates for the caller (freed here with
// CoTaskMemFree, whatever the getter answered) and its failure codes.

#include "utf8.hpp"

#include <objbase.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace casement::win32 {

// The string a getter such as get_Source hands out, as UTF-8; nothing when it fails.
template <class Getter>
std::optional<std::string> engine_string(Getter get) {
  LPWSTR text = nullptr;
  const HRESULT result = get(&text);
  std::optional<std::string> out;
  if (SUCCEEDED(result) && text) out = utf8(text);
  CoTaskMemFree(text);
  return out;
}

inline std::string hresult_text(HRESULT result) {
  std::array<char, 11> code{};
  std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(result));
  return "HRESULT " + std::string(code.data());
}

}  // namespace casement::win32
