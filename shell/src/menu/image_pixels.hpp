#pragma once

#include "image/rgba_image.hpp"
#include "resources/resource_table.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace casement {

// The pixels of an image resource that `webview` holds, or the failure the page sees. Menus and
// tray icons copy the pixels, so closing the image later leaves the icon in place.
using ImagePixels =
    std::function<std::variant<RgbaImage, std::string>(ResourceId rid, std::string_view webview)>;

// An icon of the image's pixels, or the failure the page sees: the backends read exactly
// 4 x width x height bytes.
inline std::variant<std::shared_ptr<const RgbaImage>, std::string> icon_pixels(
    const ImagePixels& images, ResourceId rid, std::string_view webview) {
  auto pixels = images(rid, webview);
  if (auto* failure = std::get_if<std::string>(&pixels)) return std::move(*failure);
  auto& image = std::get<RgbaImage>(pixels);
  if (image.pixels.size() != std::size_t{4} * image.width * image.height)
    return std::string("the image's pixels do not match its size");
  return std::make_shared<const RgbaImage>(std::move(image));
}

}  // namespace casement
