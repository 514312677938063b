// The Windows image decoder over PNG and ICO files made here byte by byte, so that each pixel's
// expected value is known exactly; and over the window icon, as the shell decodes it at start.
#include "backend/platform.hpp"
#include "generated_context.hpp"
#include "image_bytes.hpp"
#include "shell/window_icon.hpp"
#include "vintrel_icon.hpp"

#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace {

using casement::backend::decode_image;
using casement::ImageDecoding;
using casement::RgbaImage;
using unit::Bytes;
using unit::put_be32;
using unit::put_le16;
using unit::put_le32;

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

Bytes png_chunk(std::string_view type, const Bytes& data) {
  Bytes out;
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  append(out, data);
  put_be32(out, crc32(out.data() + typed, out.size() - typed));
  return out;
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes zlib_stored(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t size = std::min<std::size_t>(raw.size() - at, 65535);
    out.push_back(at + size == raw.size() ? 1 : 0);
    put_le16(out, static_cast<std::uint32_t>(size));
    put_le16(out, static_cast<std::uint32_t>(~size & 0xFFFF));
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + size);
    at += size;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_be32(out, (b << 16) | a);
  return out;
}

enum Colour : std::uint8_t { grey = 0, rgb = 2, palette = 3, rgba = 6 };

Bytes png_header(std::uint32_t width, std::uint32_t height, Colour colour) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_be32(header, width);
  put_be32(header, height);
  append(header, {8, colour, 0, 0, 0});
  append(out, png_chunk("IHDR", header));
  return out;
}

// An 8-bit PNG of `samples` (rows top first, no filter bytes), with `before_data` chunks (a
// palette, its transparency) ahead of the pixel data.
Bytes png(std::uint32_t width, std::uint32_t height, Colour colour, const Bytes& samples,
          const std::vector<Bytes>& before_data = {}) {
  Bytes out = png_header(width, height, colour);
  for (const Bytes& chunk : before_data) append(out, chunk);
  const std::size_t row = samples.size() / height;
  Bytes filtered;
  for (std::size_t y = 0; y < height; ++y) {
    filtered.push_back(0);
    filtered.insert(filtered.end(), samples.begin() + y * row, samples.begin() + (y + 1) * row);
  }
  append(out, png_chunk("IDAT", zlib_stored(filtered)));
  append(out, png_chunk("IEND", {}));
  return out;
}

// An icon file of one image: `image` is a PNG or a DIB (a BITMAPINFOHEADER of twice the height,
// the colour rows bottom first, then the 1-bit mask rows).
Bytes ico(std::uint8_t width, std::uint8_t height, std::uint16_t bits, const Bytes& image) {
  Bytes out;
  put_le16(out, 0);
  put_le16(out, 1);  // an icon
  put_le16(out, 1);  // of one image
  append(out, {width, height, 0, 0});
  put_le16(out, 1);  // planes
  put_le16(out, bits);
  put_le32(out, static_cast<std::uint32_t>(image.size()));
  put_le32(out, 6 + 16);
  append(out, image);
  return out;
}

Bytes dib(std::int32_t width, std::int32_t height, std::uint16_t bits, const Bytes& colour_rows,
          const Bytes& mask_rows) {
  Bytes out;
  put_le32(out, 40);
  put_le32(out, static_cast<std::uint32_t>(width));
  put_le32(out, static_cast<std::uint32_t>(2 * height));
  put_le16(out, 1);
  put_le16(out, bits);
  for (int field = 0; field < 6; ++field) put_le32(out, 0);  // BI_RGB, sizes, resolution, colours
  append(out, colour_rows);
  append(out, mask_rows);
  return out;
}

const RgbaImage& image_of(const ImageDecoding& decoding) {
  static const RgbaImage none;
  if (const auto* failure = std::get_if<std::string>(&decoding)) {
    ADD_FAILURE() << "not decoded: " << *failure;
    return none;
  }
  return std::get<RgbaImage>(decoding);
}

std::string failure_of(const ImageDecoding& decoding) {
  if (const auto* failure = std::get_if<std::string>(&decoding)) return *failure;
  const auto& image = std::get<RgbaImage>(decoding);
  ADD_FAILURE() << "decoded as " << image.width << " by " << image.height;
  return {};
}

const Bytes two_by_two_rgba{255, 0, 0, 255,  0, 255, 0, 128,  //
                            0, 0, 255, 0,    10, 20, 30, 40};

struct PixelCase {
  const char* name;
  Bytes encoded;
  std::uint32_t width, height;
  Bytes pixels;
};

TEST(WindowsImageDecoder, DecodesPngAndIconPixelsExactly) {
  // The transparent blue pixel keeps its colour: the pixels are not premultiplied.
  const PixelCase cases[] = {
      {"RGBA PNG", png(2, 2, rgba, two_by_two_rgba), 2, 2, two_by_two_rgba},
      // Three pixels a row, so a row is not a multiple of four bytes in the file.
      {"RGB PNG without alpha", png(3, 1, rgb, {255, 0, 0, 0, 128, 255, 1, 2, 3}), 3, 1,
       {255, 0, 0, 255, 0, 128, 255, 255, 1, 2, 3, 255}},
      {"grey PNG", png(2, 1, grey, {0, 200}), 2, 1, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"palette PNG with transparency",
       png(2, 2, palette, {0, 1, 2, 1},
           {png_chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}), png_chunk("tRNS", {255, 128})}),
       2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 0, 255, 0, 128}},
      {"icon holding a PNG", ico(2, 2, 32, png(2, 2, rgba, two_by_two_rgba)), 2, 2, two_by_two_rgba},
      // BGRA rows bottom first; a zero mask, as the alpha channel carries the transparency.
      {"icon holding a 32-bit bitmap",
       ico(2, 2, 32, dib(2, 2, 32, {255, 0, 0, 0, 30, 20, 10, 40, 0, 0, 255, 255, 0, 255, 0, 128},
                         Bytes(8, 0))),
       2, 2, two_by_two_rgba},
      // No alpha channel: the mask's set bit (the first pixel) makes that pixel transparent.
      // Rows are padded to four bytes, the mask's too.
      {"icon holding a 24-bit bitmap and a mask",
       ico(2, 1, 24, dib(2, 1, 24, {0, 0, 0, 255, 128, 0, 0, 0}, {0x80, 0, 0, 0})), 2, 1,
       {0, 0, 0, 0, 0, 128, 255, 255}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageDecoding decoding = decode_image(c.encoded);
    const RgbaImage& image = image_of(decoding);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

TEST(WindowsImageDecoder, TheWindowIconDecodedAtStartIsTheGeneratorsPicture) {
  const auto icon = casement::window_icon_pixels(vintrel::generate_context().default_window_icon,
                                                 decode_image);
  ASSERT_TRUE(icon);
  unit::expect_vintrel_icon(*icon);
}

TEST(WindowsImageDecoder, DamagedOrForeignBytesAreFailuresInWords) {
  const Bytes whole = png(8, 8, rgba, Bytes(8 * 8 * 4, 7));
  const Bytes header_only = png_header(8, 8, rgba);
  const auto cut = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + size); };
  const Bytes icon = ico(2, 2, 32, png(2, 2, rgba, two_by_two_rgba));
  // Whole, they decode: the failures below are the cuts'.
  ASSERT_TRUE(std::holds_alternative<RgbaImage>(decode_image(whole)));
  ASSERT_TRUE(std::holds_alternative<RgbaImage>(decode_image(icon)));
  // Only the start of the text is checked: the step that fails differs. Wine's PNG decoder reads
  // every pixel as it opens the file, so there a damaged PNG fails as a format no decoder takes;
  // Windows' decoders may open it and report the damage at a later step.
  const struct {
    const char* name;
    Bytes encoded;
  } cases[] = {
      {"nothing", {}},
      {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"PNG signature only", cut(8)},
      {"PNG cut inside its header", cut(20)},
      {"PNG header without pixel data", header_only},
      {"PNG cut inside its pixel data", cut(header_only.size() + 8 + 100)},
      {"icon whose image lies past its end", Bytes(icon.begin(), icon.begin() + 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string failure = failure_of(decode_image(c.encoded));
    EXPECT_TRUE(failure.starts_with("the image could not be decoded: ")) << failure;
  }
}

// A bitmap file's headers alone, claiming 32-bit pixels that follow.
Bytes bmp_header(std::uint32_t width, std::uint32_t height) {
  Bytes out{'B', 'M'};
  put_le32(out, 14 + 40 + 4 * width * height);
  put_le32(out, 0);
  put_le32(out, 14 + 40);
  put_le32(out, 40);
  put_le32(out, width);
  put_le32(out, height);
  put_le16(out, 1);
  put_le16(out, 32);
  for (int field = 0; field < 6; ++field) put_le32(out, 0);
  return out;
}

TEST(WindowsImageDecoder, RefusesImagesOverTheLimitsFromTheirHeader) {
  // Headers alone: a decoder that went on to allocate or read pixels would fail otherwise.
  // Wine's PNG decoder reads every pixel as it opens the file, so PNGs (also inside icons) are
  // measured from their bytes first; bitmaps reach the check on the decoder's own size.
  const struct {
    const char* name;
    Bytes encoded;
  } oversized[] = {
      {"PNG of 20000 by 20000", png_header(20000, 20000, rgba)},
      {"PNG of 16385 by 1", png_header(16385, 1, rgba)},
      {"PNG of 1 by 16385", png_header(1, 16385, rgba)},
      {"PNG of 16384 by 4097, sides allowed but over 256 MiB", png_header(16384, 4097, rgba)},
      {"icon holding a PNG of 20000 by 20000", ico(0, 0, 32, png_header(20000, 20000, rgba))},
      {"icon holding a bitmap of 20000 by 20000", ico(0, 0, 32, dib(20000, 20000, 32, {}, {}))},
      {"bitmap of 16385 by 1", bmp_header(16385, 1)},
  };
  for (const auto& c : oversized) {
    SCOPED_TRACE(c.name);
    const std::string failure = failure_of(decode_image(c.encoded));
    EXPECT_NE(failure.find(" pixels is outside the limits: "), std::string::npos) << failure;
  }

  // The longest side allowed decodes.
  Bytes row(4 * casement::max_image_side, 0);
  row[0] = 9;
  row[row.size() - 1] = 200;
  const ImageDecoding decoding = decode_image(png(casement::max_image_side, 1, rgba, row));
  const RgbaImage& image = image_of(decoding);
  EXPECT_EQ(image.width, casement::max_image_side);
  EXPECT_EQ(image.pixels, row);
}

// Whether and how the thread is in COM, to compare before and after a decoding.
std::string apartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  const HRESULT result = CoGetApartmentType(&type, &qualifier);
  if (FAILED(result)) return "none (" + std::to_string(result) + ")";
  return std::to_string(type) + "/" + std::to_string(qualifier);
}

TEST(WindowsImageDecoder, WorksInAnyApartmentAndLeavesTheThreadAsItWas) {
  const Bytes encoded = png(2, 2, rgba, two_by_two_rgba);
  const struct {
    const char* name;
    bool enter;
    DWORD model;
  } cases[] = {
      {"no apartment", false, 0},
      {"single-threaded apartment (the UI thread's)", true, COINIT_APARTMENTTHREADED},
      {"multithreaded apartment", true, COINIT_MULTITHREADED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDecoding decoding;
    bool entered = false;
    std::string before, after;
    // A thread of its own, which enters (or not) the apartment under test. Under wine without a
    // display, entering the single-threaded one waits about ten seconds for wine's desktop.
    std::thread([&] {
      entered = c.enter && SUCCEEDED(CoInitializeEx(nullptr, c.model));
      before = apartment();
      decoding = decode_image(encoded);
      after = apartment();
      if (entered) CoUninitialize();
    }).join();
    ASSERT_EQ(entered, c.enter);
    EXPECT_EQ(image_of(decoding).pixels, two_by_two_rgba);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
