// Any bytes as an encoded image through the GTK backend's decoder and GdkPixbuf's loaders (which
// are not instrumented: the sanitizers see our side and what the loaders hand it). No input
// crashes, warns through GLib or decodes to more than the limits; a decoded image has exactly
// its pixels and came from whole bytes of a format the shell reads.
#include "fuzz_check.hpp"
#include "image/decode.hpp"
#include "image/encoded_format.hpp"
#include "image/image_limits.hpp"

#include <glib.h>

#include <variant>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A loader dropped open, a bad argument to GdkPixbuf: fatal, so libFuzzer keeps the input.
  g_log_set_always_fatal(
      static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::require;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto input = fuzz::text_of(data, size);
  const auto result = casement::decode_image(bytes);
  if (const auto* image = std::get_if<casement::RgbaImage>(&result)) {
    require(!casement::image_size_refusal(image->width, image->height),
            "a decoded image is within the size limits", input);
    require(image->pixels.size() == std::uint64_t{4} * image->width * image->height,
            "a decoded image has four bytes a pixel", input);
    require(std::holds_alternative<casement::ImageFormat>(casement::whole_image_format(bytes)),
            "only whole bytes of a format the shell reads decode", input);
  } else {
    require(!std::get<std::string>(result).empty(), "a refusal says why", input);
  }
  return 0;
}
