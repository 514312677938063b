/*
 * Checks image sizes against fixed limits, giving nothing when they pass and otherwise a message
 * stating the size and the limit.
 */
#include "image/image_limits.hpp"

#include "image/rgba_image.hpp"

namespace casement {

// A limit itself passes: 8192x8192 is exactly 256 MiB of RGBA. 16384x16384 has allowed sides but
// needs 1 GiB, so it is refused.
std::optional<std::string> image_size_refusal(std::uint64_t width, std::uint64_t height) {
  const bool sides = width >= 1 && height >= 1 && width <= max_image_side && height <= max_image_side;
  // Sides within the limit cannot overflow the product.
  if (sides && 4 * width * height <= max_image_bytes) return std::nullopt;
  return "an image of " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels is outside the limits: sides from 1 to " + std::to_string(max_image_side) +
         " pixels and at most " + std::to_string(max_image_bytes >> 20) + " MiB of RGBA";
}

std::optional<std::string> encoded_size_refusal(std::uint64_t size) {
  if (size <= max_encoded_image_bytes) return std::nullopt;
  return "an encoded image of " + std::to_string(size) + " bytes is over the limit of " +
         std::to_string(max_encoded_image_bytes >> 20) + " MiB";
}

}  // namespace casement
