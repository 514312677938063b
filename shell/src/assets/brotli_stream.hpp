#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace casement {

// The bytes of one complete Brotli stream, or nothing when the stream is corrupt, truncated or
// followed by further bytes.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace casement
