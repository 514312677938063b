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

// A PNG file's own bytes and its pixels, decoded here so that a broken file is a build error.
struct PngFile {
  std::vector<std::uint8_t> bytes;
  RgbaImage image;
};

PngFile read_png(const std::filesystem::path& png, Inputs& inputs);

// The file's bytes in read-only data, and a WindowIcon referring to them: about 5 KB where the
// pixels would be 256 KB; the shell decodes them once at start.
Section icon_section(const PngFile& icon);

}  // namespace contextgen
