// Images from a page's bytes through GdkPixbuf's loaders, refused at their header when too large.
#include "gobject_ptr.hpp"

#include "backend/platform.hpp"
#include "image/encoded_format.hpp"
#include "image/image_limits.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace casement {
namespace {

using gtk::GErrorPtr;

// GdkPixbuf's loader for each format the shell reads. The loaders of rarer formats never see a
// page's bytes, nor does SVG's, which has no pixel size of its own.
const char* loader_type(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
      return "png";
    case ImageFormat::jpeg:
      return "jpeg";
    case ImageFormat::gif:
      return "gif";
    case ImageFormat::ico:
      return "ico";
  }
  return "";
}

// A loader, closed before it goes (GdkPixbuf warns about one dropped open).
class Loader {
public:
  explicit Loader(GdkPixbufLoader* loader) : loader_(loader) {}
  ~Loader() {
    if (!loader_) return;
    close();
    g_object_unref(loader_);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  GdkPixbufLoader* get() const { return loader_; }
  explicit operator bool() const { return loader_ != nullptr; }

  // The error of the write, if any. A failed write leaves the loader closed.
  GErrorPtr write(std::span<const std::uint8_t> bytes) {
    GError* error = nullptr;
    if (!gdk_pixbuf_loader_write(loader_, bytes.data(), bytes.size(), &error)) closed_ = true;
    return GErrorPtr(error);
  }
  // The error of ending the stream (a truncated image), if any.
  GErrorPtr close() {
    if (closed_) return nullptr;
    closed_ = true;
    GError* error = nullptr;
    gdk_pixbuf_loader_close(loader_, &error);
    return GErrorPtr(error);
  }

private:
  GdkPixbufLoader* loader_;
  bool closed_ = false;
};

// Set once the header is read: why the image is refused, if it is.
struct Header {
  std::optional<std::string> refusal;
};

void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto& header = *static_cast<Header*>(data);
  if (header.refusal) return;
  header.refusal = image_size_refusal(static_cast<std::uint64_t>(std::max(width, 0)),
                                      static_cast<std::uint64_t>(std::max(height, 0)));
  // Zero sides tell the format's module that it will be closed and must allocate nothing more:
  // the pixels of a refused image are never allocated.
  if (header.refusal) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::string loader_failure(const GError* error) {
  return undecodable(error && error->message ? error->message : "it holds no picture");
}

// Tight RGBA rows from any 8-bit RGB pixbuf, with or without alpha, whatever its row padding.
ImageDecoding to_rgba(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (auto refusal = image_size_refusal(static_cast<std::uint64_t>(std::max(width, 0)),
                                        static_cast<std::uint64_t>(std::max(height, 0))))
    return *refusal;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const auto rowstride = static_cast<std::size_t>(std::max(gdk_pixbuf_get_rowstride(pixbuf), 0));
  const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  const std::size_t rows = static_cast<std::size_t>(height);
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3) ||
      rowstride < row_bytes || gdk_pixbuf_get_byte_length(pixbuf) < (rows - 1) * rowstride + row_bytes)
    return std::string("the image decoded to a pixel layout the shell does not take");

  RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  image.pixels.resize(4 * static_cast<std::size_t>(width) * rows);
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
  std::uint8_t* out = image.pixels.data();
  for (std::size_t y = 0; y < rows; ++y) {
    const guint8* row = source + y * rowstride;
    for (int x = 0; x < width; ++x, row += channels, out += 4) {
      out[0] = row[0];
      out[1] = row[1];
      out[2] = row[2];
      out[3] = alpha ? row[3] : 0xff;
    }
  }
  return image;
}

}  // namespace
}  // namespace casement

namespace casement::backend {

ImageDecoding decode_image(std::span<const std::uint8_t> encoded) {
  // The loaders fill in what an image cut short lacks, so only whole images of the four formats
  // reach them.
  auto checked = check_encoded_image(encoded, FormatCheck::whole_known_formats);
  if (auto* refusal = std::get_if<std::string>(&checked)) return std::move(*refusal);
  const char* type = loader_type(*std::get<CheckedImage>(checked).format);
  // Before the loader, so that it outlives every signal the loader sends.
  Header header;
  GError* raw_error = nullptr;
  Loader loader(gdk_pixbuf_loader_new_with_type(type, &raw_error));
  GErrorPtr error(raw_error);
  if (!loader)
    return "this system cannot read " + std::string(type) + " images" +
           (error ? std::string(": ") + error->message : std::string());

  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &header);
  error = loader.write(encoded);
  if (!error) error = loader.close();
  if (header.refusal) return *header.refusal;
  if (error) return loader_failure(error.get());
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!pixbuf) return loader_failure(nullptr);
  return to_rgba(pixbuf);
}

}  // namespace casement::backend
