#pragma once
// Where a UTF-8 text may be cut to fit a budget without splitting a character.

#include <cstddef>
#include <string_view>

namespace casement {

// The nearest position at or before `at` (at most the text's size) where a character starts.
inline std::size_t character_start_before(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The nearest position at or after `at` where a character starts, or the text's size.
inline std::size_t character_start_after(std::string_view text, std::size_t at) {
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

}  // namespace casement
