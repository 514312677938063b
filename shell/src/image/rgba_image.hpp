#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace casement {

// Pixels as pages and windows take them: 8-bit RGBA, rows from the top, alpha not premultiplied;
// pixels.size() == 4 * width * height.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// The largest image a page may make or decode: no side over 16384 pixels and no more than
// 256 MiB of RGBA, checked against the image's header before any pixel is decoded.
inline constexpr std::uint32_t max_image_side = 16384;
inline constexpr std::uint64_t max_image_bytes = std::uint64_t{256} << 20;

// The image, or why not, in words a page can show.
using ImageDecoding = std::variant<RgbaImage, std::string>;

}  // namespace casement
