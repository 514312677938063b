#pragma once

#include "inputs.hpp"
#include "section.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace contextgen {

// A decoded image: 8-bit RGBA, straight alpha, rows top to bottom.
struct RgbaImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

RgbaImage read_rgba(const std::filesystem::path& png, Inputs& inputs);

// The image's pixels in read-only data, and a WindowIcon referring to them.
Section icon_section(const RgbaImage& image);

}  // namespace contextgen
