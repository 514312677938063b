#pragma once
// The size an encoded image's header claims, read from its bytes before any decoder sees them.

#include <cstdint>
#include <optional>
#include <span>

namespace casement::win32 {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// For PNG, and for an icon's first image (a PNG or a bitmap): the formats whose decoders may
// decode every pixel as soon as they open the image (wine's do), before its size can be asked.
// Nothing for other formats, or when the header is too short to say.
std::optional<ImageSize> claimed_size(std::span<const std::uint8_t> encoded);

}  // namespace casement::win32
