/*
 * Scales an RGBA image to a square and puts it into a Windows bitmap. menu_icon_pixels does the
 * averaging and make_bitmap the copying, with make_menu_icon joining the two. An unusable image
 * gives an empty vector, which fails make_bitmap's size check and so comes out as a null bitmap.
 */
#include "menu_icon.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace casement::win32 {

std::vector<std::uint8_t> menu_icon_pixels(const RgbaImage& icon, int side) {
  const std::size_t width = icon.width, height = icon.height;
  if (side <= 0 || width == 0 || height == 0 || icon.pixels.size() != width * height * 4) return {};
  const auto out_side = static_cast<std::size_t>(side);
  std::vector<std::uint8_t> out(out_side * out_side * 4);
  for (std::size_t y = 0; y < out_side; ++y) {
    // The source rows and columns this pixel covers: at least one, so that enlarging repeats.
    const std::size_t top = y * height / out_side;
    // Shrinking 32 rows to 16, y = 3 covers rows 6 and 7. Enlarging 16 to 32, y = 4 gives 2 for
    // both bounds, and the max makes it row 2 alone.
    const std::size_t bottom = std::max(top + 1, (y + 1) * height / out_side);
    for (std::size_t x = 0; x < out_side; ++x) {
      const std::size_t left = x * width / out_side;
      const std::size_t right = std::max(left + 1, (x + 1) * width / out_side);
      // Summed premultiplied, so that transparent pixels lend no colour.
      std::array<std::uint64_t, 4> sum{};  // B, G, R, A
      for (std::size_t row = top; row < bottom; ++row) {
        for (std::size_t column = left; column < right; ++column) {
          const std::uint8_t* p = &icon.pixels[(row * width + column) * 4];
          const unsigned alpha = p[3];
          // The source is R, G, B, A, so index 2 goes first. Adding 127 rounds to nearest, and a
          // colour of 255 gives exactly alpha, so no colour sum exceeds the alpha sum.
          sum[0] += (p[2] * alpha + 127) / 255;
          sum[1] += (p[1] * alpha + 127) / 255;
          sum[2] += (p[0] * alpha + 127) / 255;
          sum[3] += alpha;
        }
      }
      const std::uint64_t count = (bottom - top) * (right - left);
      // Half the count rounds the average: a sum of 10 over 4 pixels gives 3.
      std::uint8_t* q = &out[(y * out_side + x) * 4];
      for (std::size_t channel = 0; channel < 4; ++channel)
        q[channel] = static_cast<std::uint8_t>((sum[channel] + count / 2) / count);
    }
  }
  return out;
}

Bitmap make_menu_icon(const RgbaImage& icon, int side) {
  return make_bitmap(menu_icon_pixels(icon, side), side);
}

Bitmap make_bitmap(std::span<const std::uint8_t> pixels, int side) {
  // The copy below relies on this check; 32-bit rows have no padding, so the section holds exactly
  // this many bytes.
  if (side <= 0 || pixels.size() != std::size_t(side) * std::size_t(side) * 4) return nullptr;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = side;
  format.bmiHeader.biHeight = -side;  // rows from the top
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return nullptr;
  std::memcpy(bits, pixels.data(), pixels.size());
  return bitmap;
}

}  // namespace casement::win32
