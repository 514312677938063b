#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace casement {

// Why an image of these sides may not be made (a side outside 1..max_image_side, or more than
// max_image_bytes of RGBA), in words a page can show; nothing when it may. Pages making images
// and both platforms' decoders say it the same way.
std::optional<std::string> image_size_refusal(std::uint64_t width, std::uint64_t height);

// The most encoded bytes the shell reads for one image, from a page or from a file.
inline constexpr std::uint64_t max_encoded_image_bytes = std::uint64_t{64} << 20;
// Why `size` encoded bytes are refused, if they are.
std::optional<std::string> encoded_size_refusal(std::uint64_t size);

}  // namespace casement
