// The window icon: the shell decodes the context's PNG bytes once at start with the platform's
// decoder, off the starting thread; a decoder that fails leaves the windows without an icon and
// says so, and the start goes on.
#include "fake_backend.hpp"

#include "shell/window_icon.hpp"

#include <casement/thread.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

namespace {

using casement::ImageDecoding;
using casement::RgbaImage;
using casement::WindowIcon;
using Bytes = std::vector<std::uint8_t>;

const std::uint8_t png[] = {0x89, 'P', 'N', 'G'};

TEST(WindowIcon, PixelsAreThePlatformsDecodingOrNoneWithAWord) {
  const RgbaImage red{1, 1, {255, 0, 0, 255}};
  const std::string unreadable = "casement: the window icon cannot be decoded (no PNG here); "
                                 "windows open without it\n";
  const struct {
    const char* what;
    std::optional<WindowIcon> icon;
    casement::ImageDecoder decode;
    std::optional<RgbaImage> pixels;
    std::string log;
  } cases[] = {
      {"no icon", std::nullopt, [](auto) -> ImageDecoding { ADD_FAILURE() << "decoded"; return {}; },
       std::nullopt, ""},
      {"decoded", WindowIcon{png},
       [&](std::span<const std::uint8_t> bytes) -> ImageDecoding {
         EXPECT_TRUE(std::ranges::equal(bytes, png));
         return red;
       },
       red, ""},
      {"refused", WindowIcon{png}, [](auto) -> ImageDecoding { return std::string("no PNG here"); },
       std::nullopt, unreadable},
      {"out of memory", WindowIcon{png}, [](auto) -> ImageDecoding { throw std::bad_alloc(); },
       std::nullopt, "casement: the window icon cannot be decoded (std::bad_alloc); windows open "
                     "without it\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At once, and on the worker the shell starts it on: the same outcome.
    testing::internal::CaptureStderr();
    const auto direct = casement::window_icon_pixels(c.icon, c.decode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    testing::internal::CaptureStderr();
    casement::WindowIconDecoding worker(c.icon, c.decode);
    const auto taken = worker.take();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    for (const auto& got : {direct, taken}) {
      ASSERT_EQ(got.has_value(), c.pixels.has_value());
      if (!got) continue;
      EXPECT_EQ(got->width, c.pixels->width);
      EXPECT_EQ(got->height, c.pixels->height);
      EXPECT_EQ(got->pixels, c.pixels->pixels);
    }
  }
}

TEST(WindowIcon, DecodesOnAWorkerOfItsOwn) {
  std::string decoded_on;
  casement::WindowIconDecoding decoding(WindowIcon{png}, [&](auto) -> ImageDecoding {
    decoded_on = casement::current_thread_name();
    return RgbaImage{1, 1, {0, 0, 0, 0}};
  });
  ASSERT_TRUE(decoding.take());
  EXPECT_EQ(decoded_on, "window-icon");
  EXPECT_NE(decoded_on, casement::current_thread_name());
}

// The shell hands every window the pixels the platform decoded from the context's PNG bytes (the
// fake decoder makes the first byte a red pixel).
TEST(WindowIcon, TheShellHoldsThePlatformsPixelsOfTheContextsPng) {
  auto started = unit::start({unit::window_entry("main")});
  ASSERT_TRUE(started.shell);
  const RgbaImage* icon = started.shell->window_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 1u);
  EXPECT_EQ(icon->height, 1u);
  EXPECT_EQ(icon->pixels, (Bytes{0x89, 0, 0, 255}));
}

}  // namespace
