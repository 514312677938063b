/*
 * Spells arbitrary bytes as plain ASCII C++ source, so the generated file does not depend on the
 * compiler's source encoding.
 */
#include "cpp_text.hpp"

#include <cstdio>

namespace contextgen {

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  // The unsigned type matters: a byte such as 0xE9 could be negative as plain char and would then
  // print as a much longer octal number.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {  // '?' avoids trigraph-looking runs
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);  // octal: never swallows the next char
      out += escape;
    }
  }
  out += '"';
  return out;
}

std::string cpp_string_view(std::string_view text) {
  // The length counts the raw bytes: a newline counts as 1, though its escape takes four
  // characters.
  return "std::string_view(" + cpp_string(text) + ", " + std::to_string(text.size()) + ")";
}

std::string cpp_byte_list(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 5 + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    char item[8];
    std::snprintf(item, sizeof item, "0x%02x,", bytes[i]);
    out += item;
    if (i % 32 == 31) out += '\n';
  }
  return out;
}

}  // namespace contextgen
