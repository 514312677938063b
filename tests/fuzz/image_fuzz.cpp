// Any bytes as an encoded image through the GTK backend's decoder and GdkPixbuf's loaders (which
// are not instrumented: the sanitizers see our side and what the loaders hand it). No input
// crashes, warns through GLib or decodes to more than the limits; a decoded image has exactly
// its pixels and came from whole bytes of a format the shell reads.
#include "fuzz_check.hpp"
#include "backend/platform.hpp"
#include "image/encoded_format.hpp"
#include "image/image_limits.hpp"

#include <glib.h>

#include <cstdlib>
#include <variant>

namespace {

// A loader dropped open, a bad argument to GdkPixbuf: an abort, so that libFuzzer keeps the input
// (GLib's own fatal messages stop the process with a trap, which it does not catch).
GLogWriterOutput abort_on_warnings(GLogLevelFlags level, const GLogField* fields, gsize count,
                                   gpointer data) {
  const auto output = g_log_writer_standard_streams(level, fields, count, data);
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) std::abort();
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_log_set_writer_func(abort_on_warnings, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::require;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto input = fuzz::text_of(data, size);
  const auto result = casement::backend::decode_image(bytes);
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
