#pragma once

#include "image/rgba_image.hpp"
#include "resources/resource_table.hpp"

#include <casement/plugin.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace casement {

// Turns encoded bytes into pixels: the backend's decoder in the shell, a stand-in in tests.
using ImageDecoder = std::function<ImageDecoding(std::span<const std::uint8_t>)>;

// The "image" group: makes images from pixels, encoded bytes or a file, each a resource of the
// calling web view in `table` (which the shell owns and keeps longer), and reads them back.
std::unique_ptr<Plugin> image_group(ImageDecoder decode, ResourceTable& table);

}  // namespace casement
