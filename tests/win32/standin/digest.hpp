#pragma once
// FNV-1a, 64 bits, as hex: the digest the stand-in logs of a body and the test computes again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace standin {

inline std::string digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace standin
