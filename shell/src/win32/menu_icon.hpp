#pragma once
// A menu entry's icon as Windows draws it: a square 32-bit bitmap with premultiplied alpha.

#include "image/rgba_image.hpp"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace casement::win32 {

struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// The image's pixels at `side` x `side`, each the average of the pixels it covers, as
// premultiplied B, G, R, A rows from the top; empty when the image has no pixels or they do not
// match its size.
std::vector<std::uint8_t> menu_icon_pixels(const RgbaImage& icon, int side);

// A top-down DIB section of those pixels; null when there are none or the system makes none.
Bitmap make_menu_icon(const RgbaImage& icon, int side);

// A top-down 32-bit DIB section of `side` x `side` B, G, R, A pixels; null when `pixels` is not
// that many or the system makes none.
Bitmap make_bitmap(std::span<const std::uint8_t> pixels, int side);

}  // namespace casement::win32
