#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace contextgen {

// A C++ string literal holding exactly the given bytes.
std::string cpp_string(std::string_view text);
// A std::string_view expression over the same bytes (embedded NULs kept).
std::string cpp_string_view(std::string_view text);
// "0x12,0x34,..." for a brace-enclosed array initialiser, wrapped every 32 bytes.
std::string cpp_byte_list(std::span<const std::uint8_t> bytes);

}  // namespace contextgen
