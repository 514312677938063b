#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace casement {

// The formats the shell decodes, told by their signatures.
enum class ImageFormat { png, jpeg, gif, ico };

std::string_view format_name(ImageFormat format);  // "PNG", ...

// The format of encoded image bytes when its container is whole: every chunk, icon entry or block
// it announces lies within the bytes, up to its end marker. Decoders fill the rows an image cut
// short does not reach and call it done, so a truncated image is refused here, as are structures
// a loader is known to trip over. Otherwise the failure, in words a page can show.
std::variant<ImageFormat, std::string> whole_image_format(std::span<const std::uint8_t> bytes);

}  // namespace casement
