#include "image/encoded_format.hpp"

#include "image/image_limits.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace casement {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes bytes, std::string_view signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin(),
                    [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

std::uint32_t big_endian32(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}
std::uint32_t little_endian32(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 1]} << 8 | bytes[at];
}

std::optional<ImageFormat> signature(Bytes bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return ImageFormat::png;
  if (starts_with(bytes, "\xff\xd8\xff"sv)) return ImageFormat::jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return ImageFormat::gif;
  // An icon or cursor directory: reserved 0, type 1 (icon) or 2 (cursor), one entry or more.
  if (bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) &&
      bytes[3] == 0 && (bytes[4] != 0 || bytes[5] != 0))
    return ImageFormat::ico;
  return std::nullopt;
}

// Chunks (length, type, data, CRC) from after the signature up to IEND.
bool png_whole(Bytes bytes) {
  std::uint64_t at = 8;
  while (at + 8 <= bytes.size()) {
    const std::uint64_t end = at + 12 + big_endian32(bytes, at);
    if (end > bytes.size()) return false;
    if (starts_with(bytes.subspan(at + 4), "IEND")) return true;
    at = end;
  }
  return false;
}

// An end-of-image marker after the start of the last scan (0xFF is escaped inside scans).
bool jpeg_whole(Bytes bytes) {
  const auto marker = [](std::uint8_t code) {
    return [code](std::uint8_t a, std::uint8_t b) { return a == 0xff && b == code; };
  };
  const auto last_scan = std::adjacent_find(bytes.rbegin(), bytes.rend(),
                                            [&](std::uint8_t b, std::uint8_t a) { return marker(0xda)(a, b); });
  if (last_scan == bytes.rend()) return false;
  const auto scan = last_scan.base() - 1;
  return std::adjacent_find(scan, bytes.end(), marker(0xd9)) != bytes.end();
}

std::uint32_t little_endian16(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at + 1]} << 8 | bytes[at];
}

// The image descriptor at `at` has pixels and lies within the logical screen.
bool frame_fits(Bytes bytes, std::size_t at) {
  const auto left = little_endian16(bytes, at + 1), top = little_endian16(bytes, at + 3);
  const auto width = little_endian16(bytes, at + 5), height = little_endian16(bytes, at + 7);
  return width > 0 && height > 0 && left + width <= little_endian16(bytes, 6) &&
         top + height <= little_endian16(bytes, 8);
}

// The size the format fixes for the first sub-block of an extension, or 0 for any. GdkPixbuf's
// loader reads the first block of these two without taking an empty one as the end, so a
// different size would have it read the blocks after from another place than this check did.
unsigned fixed_first_block(std::uint8_t label) {
  if (label == 0xf9) return 4;   // graphic control
  if (label == 0xff) return 11;  // application: its identifier and code
  return 0;
}

// Header, colour table, then extension and image blocks (each with its sub-blocks) up to the
// trailer. A screen or a frame without pixels, or a frame reaching outside the screen, counts as
// broken: GdkPixbuf's loader trips over frames of both kinds.
bool gif_whole(Bytes bytes) {
  const auto table_size = [](std::uint8_t flags) -> std::uint64_t {
    return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0;
  };
  if (bytes.size() < 13 || little_endian16(bytes, 6) == 0 || little_endian16(bytes, 8) == 0)
    return false;
  std::uint64_t at = 13 + table_size(bytes[10]);
  const auto skip_sub_blocks = [&] {
    while (at < bytes.size()) {
      const std::uint8_t size = bytes[at++];
      if (size == 0) return true;
      at += size;
    }
    return false;
  };
  while (at < bytes.size()) {
    switch (bytes[at]) {
      case 0x3b:
        return true;
      case 0x21:
        if (at + 2 >= bytes.size()) return false;
        if (const auto fixed = fixed_first_block(bytes[at + 1]); fixed && bytes[at + 2] != fixed)
          return false;
        at += 2;
        if (!skip_sub_blocks()) return false;
        break;
      case 0x2c:
        if (at + 10 > bytes.size()) return false;
        if (!frame_fits(bytes, at)) return false;
        at += 10 + table_size(bytes[at + 9]) + 1;  // descriptor, colour table, LZW code size
        if (!skip_sub_blocks()) return false;
        break;
      default:
        return false;
    }
  }
  return false;
}

// Every entry's image within the bytes, after the directory.
bool ico_whole(Bytes bytes) {
  const std::uint64_t count = bytes[4] | std::uint64_t{bytes[5]} << 8;
  const std::uint64_t directory_end = 6 + 16 * count;
  if (directory_end > bytes.size()) return false;
  for (std::uint64_t entry = 6; entry < directory_end; entry += 16) {
    const std::uint64_t size = little_endian32(bytes, entry + 8);
    const std::uint64_t offset = little_endian32(bytes, entry + 12);
    if (size == 0 || offset < directory_end || offset + size > bytes.size()) return false;
  }
  return true;
}

struct PixelSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The first chunk, IHDR, starts with the width and the height.
std::optional<PixelSize> png_size(Bytes png) {
  if (png.size() < 24 || !starts_with(png.subspan(12), "IHDR")) return std::nullopt;
  return PixelSize{big_endian32(png, 16), big_endian32(png, 20)};
}

// A BITMAPINFOHEADER (or a later one) whose height counts the colour rows and the mask's; either
// side may be negative.
std::optional<PixelSize> icon_bitmap_size(Bytes bitmap) {
  if (bitmap.size() < 12 || little_endian32(bitmap, 0) < 40) return std::nullopt;
  const auto magnitude = [&](std::size_t at) {
    const std::int64_t side = static_cast<std::int32_t>(little_endian32(bitmap, at));
    return static_cast<std::uint64_t>(std::llabs(side));
  };
  return PixelSize{magnitude(4), magnitude(8) / 2};
}

// The size the header of a PNG, or of an icon's first image (a PNG or a bitmap), declares; nothing
// for other formats or when the bytes are too short to say.
std::optional<PixelSize> declared_size(Bytes bytes) {
  const auto format = signature(bytes);
  if (format == ImageFormat::png) return png_size(bytes);
  if (format != ImageFormat::ico || bytes.size() < 6 + 16) return std::nullopt;
  const std::uint32_t offset = little_endian32(bytes, 6 + 12);  // the first entry's image
  if (offset >= bytes.size()) return std::nullopt;
  const Bytes image = bytes.subspan(offset);
  return signature(image) == ImageFormat::png ? png_size(image) : icon_bitmap_size(image);
}

}  // namespace

std::string_view format_name(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
      return "PNG";
    case ImageFormat::jpeg:
      return "JPEG";
    case ImageFormat::gif:
      return "GIF";
    case ImageFormat::ico:
      return "ICO";
  }
  return "?";
}

std::variant<ImageFormat, std::string> whole_image_format(Bytes bytes) {
  const auto format = signature(bytes);
  if (!format)
    return std::string("the bytes are not an image in a format the shell reads (PNG, JPEG, GIF, ICO)");
  bool whole = false;
  switch (*format) {
    case ImageFormat::png:
      whole = png_whole(bytes);
      break;
    case ImageFormat::jpeg:
      whole = jpeg_whole(bytes);
      break;
    case ImageFormat::gif:
      whole = gif_whole(bytes);
      break;
    case ImageFormat::ico:
      whole = ico_whole(bytes);
      break;
  }
  if (!whole) return "the " + std::string(format_name(*format)) + " image is incomplete or damaged";
  return *format;
}

std::string undecodable(std::string_view why) {
  return "the image could not be decoded: " + std::string(why);
}

std::variant<CheckedImage, std::string> check_encoded_image(Bytes bytes, FormatCheck check) {
  if (auto refusal = encoded_size_refusal(bytes.size())) return std::move(*refusal);
  CheckedImage checked;
  if (check == FormatCheck::whole_known_formats) {
    auto format = whole_image_format(bytes);
    if (auto* failure = std::get_if<std::string>(&format)) return std::move(*failure);
    checked.format = std::get<ImageFormat>(format);
  } else {
    if (bytes.empty()) return undecodable("there are no bytes");
    checked.format = signature(bytes);
  }
  if (const auto declared = declared_size(bytes))
    if (auto refusal = image_size_refusal(declared->width, declared->height)) return std::move(*refusal);
  return checked;
}

}  // namespace casement
