#pragma once

#include <cstdint>
#include <optional>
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

// "the image could not be decoded: " and why: a decoder's failure, in words a page can show.
std::string undecodable(std::string_view why);

// How far the core vouches for the bytes' format before a platform decoder reads them.
enum class FormatCheck {
  // Only PNG, JPEG, GIF and ICO, each whole (whole_image_format): for decoders that fill in what
  // an image cut short lacks, and whose loaders of other formats a page's bytes should not reach.
  whole_known_formats,
  // Any format the decoder reads: it finds damage itself, and reads more formats (BMP, ...).
  decoder_reads,
};

// What the core let through: the format when it told it.
struct CheckedImage {
  std::optional<ImageFormat> format;
};

// Every check of encoded bytes before a platform decoder sees them: their number, their format as
// `check` says, and the pixel size the header of a PNG or of an icon's first image declares (some
// decoders decode every pixel as they open those, before their size can be asked). Otherwise the
// refusal, in words a page can show.
std::variant<CheckedImage, std::string> check_encoded_image(std::span<const std::uint8_t> bytes,
                                                            FormatCheck check);

}  // namespace casement
