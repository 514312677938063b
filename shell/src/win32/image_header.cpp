#include "image_header.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace casement::win32 {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}
std::uint32_t little_endian32(std::span<const std::uint8_t> at) {
  return std::uint32_t{at[3]} << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
}

bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= png_signature.size() &&
         std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}

// The first chunk, IHDR, starts with the width and the height.
std::optional<ImageSize> png_size(std::span<const std::uint8_t> png) {
  constexpr std::array<std::uint8_t, 4> header_type{'I', 'H', 'D', 'R'};
  if (png.size() < 24 || !std::equal(header_type.begin(), header_type.end(), png.begin() + 12))
    return std::nullopt;
  return ImageSize{big_endian32(png.subspan(16)), big_endian32(png.subspan(20))};
}

// A BITMAPINFOHEADER (or a later one) whose height counts the colour rows and the mask's.
std::optional<ImageSize> icon_bitmap_size(std::span<const std::uint8_t> bitmap) {
  if (bitmap.size() < 12 || little_endian32(bitmap) < 40) return std::nullopt;
  const auto magnitude = [](std::uint32_t field) {
    return static_cast<std::uint32_t>(std::llabs(static_cast<std::int32_t>(field)));
  };
  return ImageSize{magnitude(little_endian32(bitmap.subspan(4))),
                   magnitude(little_endian32(bitmap.subspan(8))) / 2};
}

// ICONDIR (reserved 0, type 1, count) and the first ICONDIRENTRY, whose last field is where its
// image lies.
std::optional<ImageSize> icon_size(std::span<const std::uint8_t> icon) {
  if (icon.size() < 6 + 16 || icon[0] != 0 || icon[1] != 0 || icon[2] != 1 || icon[3] != 0 ||
      (icon[4] == 0 && icon[5] == 0))
    return std::nullopt;
  const std::uint32_t offset = little_endian32(icon.subspan(6 + 12));
  if (offset >= icon.size()) return std::nullopt;
  const auto image = icon.subspan(offset);
  return is_png(image) ? png_size(image) : icon_bitmap_size(image);
}

}  // namespace

std::optional<ImageSize> claimed_size(std::span<const std::uint8_t> encoded) {
  return is_png(encoded) ? png_size(encoded) : icon_size(encoded);
}

}  // namespace casement::win32
