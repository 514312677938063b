// The core's checks of encoded bytes before either platform's decoder sees them: headers alone,
// so that only the check can answer with the limits.
#include "image/encoded_format.hpp"
#include "image_bytes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using casement::CheckedImage;
using casement::FormatCheck;
using casement::ImageFormat;
using unit::Bytes;
using unit::put_be32;
using unit::put_le32;

// Chunks with any CRC: no check here reads it.
void chunk(Bytes& png, const char* type, const Bytes& data) {
  put_be32(png, static_cast<std::uint32_t>(data.size()));
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put_be32(png, 0);
}

// A PNG whose chunks are whole and whose header claims `width` by `height`.
Bytes png(std::uint32_t width, std::uint32_t height) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_be32(header, width);
  put_be32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", {0x78, 0x9c});
  chunk(out, "IEND", {});
  return out;
}

// An icon of one entry holding `image`.
Bytes ico(const Bytes& image) {
  Bytes out{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
  put_le32(out, static_cast<std::uint32_t>(image.size()));
  put_le32(out, 6 + 16);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

// A BITMAPINFOHEADER as an icon holds it: its height counts the mask's rows too.
Bytes dib(std::int32_t width, std::int32_t height_with_mask) {
  Bytes out;
  put_le32(out, 40);
  put_le32(out, static_cast<std::uint32_t>(width));
  put_le32(out, static_cast<std::uint32_t>(height_with_mask));
  out.resize(40, 0);
  return out;
}

std::string limits(const std::string& sides) {
  return "an image of " + sides +
         " pixels is outside the limits: sides from 1 to 16384 pixels and at most 256 MiB of RGBA";
}

// The checked format, "format unknown" when the core let the bytes through untold, or the refusal.
std::string outcome(const Bytes& bytes, FormatCheck check) {
  const auto checked = casement::check_encoded_image(bytes, check);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return *refusal;
  const auto& format = std::get<CheckedImage>(checked).format;
  return format ? std::string(casement::format_name(*format)) : "format unknown";
}

TEST(EncodedImageCheck, RefusesWhatNeitherDecoderMaySee) {
  const Bytes text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const Bytes bmp{'B', 'M', 0x3a, 0, 0, 0};
  const Bytes whole = png(2, 2);
  const Bytes cut(whole.begin(), whole.end() - 1);
  const std::string not_an_image =
      "the bytes are not an image in a format the shell reads (PNG, JPEG, GIF, ICO)";
  const struct {
    const char* name;
    Bytes bytes;
    std::string whole_known_formats, decoder_reads;
  } cases[] = {
      {"a PNG within the limits", whole, "PNG", "PNG"},
      {"PNG of 20000 by 20000", png(20000, 20000), limits("20000x20000"), limits("20000x20000")},
      {"PNG of 16385 by 1", png(16385, 1), limits("16385x1"), limits("16385x1")},
      {"PNG of 16384 by 4097, sides allowed but over 256 MiB", png(16384, 4097), limits("16384x4097"),
       limits("16384x4097")},
      {"PNG of 0 by 1", png(0, 1), limits("0x1"), limits("0x1")},
      {"icon holding a PNG of 20000 by 20000", ico(png(20000, 20000)), limits("20000x20000"),
       limits("20000x20000")},
      // A bitmap's height counts the mask's rows: 16384 by 4096 is exactly 256 MiB.
      {"icon holding a bitmap of 16384 by 4096", ico(dib(16384, 2 * 4096)), "ICO", "ICO"},
      {"icon holding a bitmap of 16384 by 4097", ico(dib(16384, 2 * 4097)), limits("16384x4097"),
       limits("16384x4097")},
      {"icon holding a bitmap stored top first", ico(dib(20000, -2 * 20000)), limits("20000x20000"),
       limits("20000x20000")},
      // The decoder that reads other formats and finds damage itself is given them.
      {"a PNG cut short", cut, "the PNG image is incomplete or damaged", "PNG"},
      {"a PNG cut inside its header", Bytes(whole.begin(), whole.begin() + 20),
       "the PNG image is incomplete or damaged", "PNG"},
      {"text", text, not_an_image, "format unknown"},
      {"a bitmap file", bmp, not_an_image, "format unknown"},
      {"nothing", {}, not_an_image, "the image could not be decoded: there are no bytes"},
      {"one byte over 64 MiB", Bytes((std::size_t{64} << 20) + 1, 0),
       "an encoded image of 67108865 bytes is over the limit of 64 MiB",
       "an encoded image of 67108865 bytes is over the limit of 64 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(c.bytes, FormatCheck::whole_known_formats), c.whole_known_formats);
    EXPECT_EQ(outcome(c.bytes, FormatCheck::decoder_reads), c.decoder_reads);
  }
}

}  // namespace
