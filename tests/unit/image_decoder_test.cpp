// The GTK backend's decoder on real bytes: PNG, ICO, JPEG and GIF made here, every truncation of
// them, headers that claim too many pixels, bytes in no format the shell reads, and the window
// icon as the shell decodes it at start.
#include "backend/platform.hpp"
#include "generated_context.hpp"
#include "shell/window_icon.hpp"
#include "vintrel_icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using casement::RgbaImage;
using Bytes = std::vector<std::uint8_t>;

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;

// Any GLib warning or critical (a loader dropped unclosed, a bad argument) ends the test.
class ImageDecoder : public ::testing::Test {
protected:
  void SetUp() override {
    old_fatal_ = g_log_set_always_fatal(
        static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL));
  }
  void TearDown() override { g_log_set_always_fatal(old_fatal_); }

private:
  GLogLevelFlags old_fatal_{};
};

// A pixbuf whose every sample differs from its neighbours.
Pixbuf pattern(int width, int height, bool alpha) {
  Pixbuf pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height));
  const int channels = alpha ? 4 : 3;
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x)
      pixels[y * gdk_pixbuf_get_rowstride(pixbuf.get()) + x] = static_cast<guint8>(y * 61 + x * 7 + 3);
  return pixbuf;
}

// The pixbuf's pixels as tight RGBA rows, opaque where it has no alpha.
Bytes rgba_of(GdkPixbuf* pixbuf) {
  Bytes out;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
      const guint8* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
      out.insert(out.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : guint8{255}});
    }
  return out;
}

Bytes encode(GdkPixbuf* pixbuf, const char* type) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr)) {
    ADD_FAILURE() << type << ": " << error->message;
    g_error_free(error);
    return {};
  }
  Bytes out(buffer, buffer + size);
  g_free(buffer);
  return out;
}

// The decoded image, or the test fails with the decoder's failure.
RgbaImage decoded(const Bytes& bytes) {
  auto result = casement::backend::decode_image(bytes);
  if (auto* failure = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << *failure;
    return {};
  }
  return std::get<RgbaImage>(std::move(result));
}

Bytes base64(const char* text) {
  gsize size = 0;
  guchar* data = g_base64_decode(text, &size);
  Bytes out(data, data + size);
  g_free(data);
  return out;
}

std::string failure_of(const Bytes& bytes) {
  auto result = casement::backend::decode_image(bytes);
  if (auto* failure = std::get_if<std::string>(&result)) return *failure;
  return "decoded";
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffff;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
  }
  return ~crc;
}

void put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put32(png, crc32(png.data() + start, png.size() - start));
}

// A PNG of a header, a few bytes of pixel data that hold no row and its end: a decoder sizes the
// image at its first pixel data.
Bytes png_header(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", {0x78, 0x9c});
  chunk(png, "IEND", {});
  return png;
}

long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One transparent pixel: the smallest GIF most programs write.
const Bytes tiny_gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0,
                        0, 0, '!', 0xf9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2,
                        'D', 1, 0, ';'};

TEST_F(ImageDecoder, PngAndIcoGiveTheirPixelsExactly) {
  const auto rgba = pattern(5, 3, true);
  const auto rgb = pattern(3, 2, false);
  const auto icon = pattern(16, 16, true);
  const std::tuple<const char*, GdkPixbuf*, const char*> cases[] = {
      {"RGBA PNG", rgba.get(), "png"},
      // Three samples a pixel, rows padded from 9 to 12 bytes.
      {"RGB PNG", rgb.get(), "png"},
      {"ICO", icon.get(), "ico"},
  };
  ASSERT_EQ(gdk_pixbuf_get_rowstride(rgb.get()), 12);
  for (const auto& [name, pixbuf, type] : cases) {
    const auto bytes = encode(pixbuf, type);
    const auto image = decoded(bytes);
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf))) << name;
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf))) << name;
    EXPECT_EQ(image.pixels, rgba_of(pixbuf)) << name;
  }
  // The RGB image stays RGB in the file: colour type 2 in its header.
  EXPECT_EQ(encode(rgb.get(), "png").at(25), 2);
}

TEST_F(ImageDecoder, JpegAndGifDecode) {
  const auto photo = pattern(8, 4, false);
  const auto jpeg = decoded(encode(photo.get(), "jpeg"));
  EXPECT_EQ(jpeg.width, 8u);
  EXPECT_EQ(jpeg.height, 4u);
  EXPECT_EQ(jpeg.pixels.size(), 8u * 4 * 4);
  const auto gif = decoded(tiny_gif);
  EXPECT_EQ(gif.width, 1u);
  EXPECT_EQ(gif.height, 1u);
  ASSERT_EQ(gif.pixels.size(), 4u);
  EXPECT_EQ(gif.pixels[3], 0);  // its one colour is the transparent one
  // Animated, as most programs write it: a loop count and a comment before the frame.
  Bytes animated(tiny_gif.begin(), tiny_gif.begin() + 19);
  using namespace std::string_literals;  // the blocks hold zeros
  const auto loop = "!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00!\xfe\x02hi\x00"s;
  animated.insert(animated.end(), loop.begin(), loop.end());
  animated.insert(animated.end(), tiny_gif.begin() + 19, tiny_gif.end());
  EXPECT_EQ(decoded(animated).pixels, gif.pixels);
}

// No proper prefix of an image decodes: the loaders would fill what is missing and call it done.
TEST_F(ImageDecoder, EveryTruncationIsRefused) {
  const auto rgba = pattern(5, 3, true);
  const auto icon = pattern(16, 16, true);
  const std::pair<const char*, Bytes> images[] = {
      {"PNG", encode(rgba.get(), "png")},
      {"ICO", encode(icon.get(), "ico")},
      {"JPEG", encode(rgba.get(), "jpeg")},
      {"GIF", tiny_gif},
  };
  for (const auto& [name, bytes] : images) {
    ASSERT_FALSE(decoded(bytes).pixels.empty()) << name;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_NE(failure_of(cut), "decoded") << name << " cut to " << size << " bytes";
    }
    EXPECT_EQ(failure_of(Bytes(bytes.begin(), bytes.end() - 1)),
              std::string("the ") + name + " image is incomplete or damaged");
  }
}

TEST_F(ImageDecoder, HeadersClaimingTooManyPixelsAreRefusedAtTheHeader) {
  const auto limits = [](const std::string& sides) {
    return "an image of " + sides +
           " pixels is outside the limits: sides from 1 to 16384 pixels and at most 256 MiB of RGBA";
  };
  // Without a row of pixel data, only a refusal at the header answers with the limits: a decoder
  // that went on would fail on the missing rows instead, after making room for all of them (the
  // loader clears the 1.5 GiB it would take, which the peak resident size would show).
  const auto peak_before = peak_resident_kib();
  EXPECT_EQ(failure_of(png_header(20000, 20000)), limits("20000x20000"));
  EXPECT_LT(peak_resident_kib() - peak_before, 64 * 1024);
  EXPECT_EQ(failure_of(png_header(16385, 1)), limits("16385x1"));
  EXPECT_EQ(failure_of(png_header(16384, 4097)), limits("16384x4097"));
  // Within the limits the decoder goes on, and finds no rows.
  const auto within = failure_of(png_header(16384, 2));
  EXPECT_TRUE(within.starts_with("the image could not be decoded: ")) << within;
}

TEST_F(ImageDecoder, OtherBytesAreRefused) {
  const std::string not_an_image =
      "the bytes are not an image in a format the shell reads (PNG, JPEG, GIF, ICO)";
  const auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  auto bad_crc = png_header(2, 2);
  bad_crc[29] ^= 1;  // in the header's CRC
  const std::pair<Bytes, std::string> cases[] = {
      {{}, not_an_image},
      {text("<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>"), not_an_image},
      {text("BM\x3a\0\0\0"), not_an_image},
      {text("GIF88a"), not_an_image},
      {{0, 0, 1, 0, 0, 0}, not_an_image},  // an icon directory of no entries
      // Frames GdkPixbuf's GIF loader meets with critical warnings: one 0 pixels wide, one that
      // lies outside its 1x1 screen.
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9,
        4, 1, 0, 0, 0, 0, ',', 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'},
       "the GIF image is incomplete or damaged"},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9,
        4, 0x2d, 0, 0, 0, 0, ',', 0, 1, 0, 1, 0, 1, 2, 2, 'D', 1, 0, ';'},
       "the GIF image is incomplete or damaged"},
      // Found by the fuzzer: a graphic control block of 0 bytes, which the loader does not take
      // as the end of the extension; it reads on from another place and meets a frame 0 pixels
      // wide that this check never saw.
      {base64("R0lGODlhAQABAID/AAD//wAAACEAACwAAAAAAQABAID/AAD//wAAACEAACwAAAAAAQABAID/AAD//wAAACwA"
              "AAAAAQABAID/AAD//wAAACEAACwAAAAAAQABAID/AAD//wAAACwAAAAAAQABAID/AAD//wAAACEAAQAA"
              "IfkALAAAAAABAAEAgP8AAP//AAAAIQAALAAAAAABAAEAgP8AAP//AAAAIQAALAAAAAABAAEAgCwAAAAA"
              "AAAAIQAAOwA7"),
       "the GIF image is incomplete or damaged"},
      // A logical screen without pixels; an icon entry whose image would be read from inside the
      // directory.
      {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 1, 0, 0, 0, 0, ';'}, "the GIF image is incomplete or damaged"},
      {{0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 6, 0, 0, 0, 2, 0, 0, 0}, "the ICO image is incomplete or damaged"},
      {bad_crc, "decoded"},
  };
  for (const auto& [bytes, expected] : cases) {
    const auto failure = failure_of(bytes);
    if (expected == "decoded")
      EXPECT_TRUE(failure.starts_with("the image could not be decoded: ")) << failure;
    else
      EXPECT_EQ(failure, expected) << bytes.size();
  }
}

// What the generator decoded when it built the context, the same way: libpng, straight RGBA.
Bytes generator_pixels(std::span<const std::uint8_t> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

TEST_F(ImageDecoder, TheWindowIconDecodedAtStartHasTheGeneratorsPixels) {
  const auto icon = vintrel::generate_context().default_window_icon;
  ASSERT_TRUE(icon);
  const auto decoded = casement::window_icon_pixels(icon, casement::backend::decode_image);
  ASSERT_TRUE(decoded);
  unit::expect_vintrel_icon(*decoded);
  // Every pixel, not only the ones above (a comparison, not a list of 262,144 differences).
  EXPECT_TRUE(decoded->pixels == generator_pixels(icon->png));
}

}  // namespace
