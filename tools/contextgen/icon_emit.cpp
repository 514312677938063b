/*
 * Decodes a PNG with libpng's simplified API, which proves the file good and yields its pixels,
 * and separately writes the file's original bytes out as C++ source.
 */
#include "icon_emit.hpp"

#include "build_error.hpp"
#include "cpp_text.hpp"

#include <png.h>

#include <utility>

namespace contextgen {

PngFile read_png(const std::filesystem::path& png, Inputs& inputs) {
  auto file = inputs.read_bytes(png);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
    throw BuildError(png, std::string("not a readable PNG: ") + image.message);
  image.format = PNG_FORMAT_RGBA;  // straight (not premultiplied) alpha, 8 bits a channel
  // The format has to be set first, since PNG_IMAGE_SIZE depends on it: 256 x 256 in RGBA takes
  // 262144 bytes.
  RgbaImage out{std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image)), image.width, image.height};
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    throw BuildError(png, std::string("cannot decode PNG: ") + image.message);
  }
  // libpng reads from file's own memory, so the bytes are moved out only after decoding has ended.
  return {std::move(file), std::move(out)};
}

Section icon_section(const PngFile& icon) {
  Section section;
  section.includes = {"<casement/context.hpp>", "<cstdint>", "<span>"};
  section.definitions = "constexpr std::uint8_t window_icon_png[" + std::to_string(icon.bytes.size()) +
                        "] = {\n" + cpp_byte_list(icon.bytes) + "};\n";
  section.expression = "casement::WindowIcon{std::span<const std::uint8_t>(window_icon_png)}";
  return section;
}

}  // namespace contextgen
