#pragma once
// The product's window icon as pixels, whichever decoder made them: 256 x 256, orange marks on a
// transparent ground.

#include "image/rgba_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace unit {

inline void expect_vintrel_icon(const casement::RgbaImage& icon) {
  EXPECT_EQ(icon.width, 256u);
  EXPECT_EQ(icon.height, 256u);
  ASSERT_EQ(icon.pixels.size(), 262144u);
  auto pixel = [&](int x, int y) { return std::span(icon.pixels).subspan((y * 256 + x) * 4, 4); };
  const std::uint8_t orange[] = {242, 115, 39, 255};
  for (auto [x, y] : {std::pair{127, 38}, {36, 106}, {219, 106}, {66, 217}, {189, 217}})
    EXPECT_TRUE(std::ranges::equal(orange, pixel(x, y))) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {127, 140}})
    EXPECT_EQ(pixel(x, y)[3], 0) << "transparent at " << x << "," << y;
}

}  // namespace unit
