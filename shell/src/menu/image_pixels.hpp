#pragma once

#include "image/decode.hpp"
#include "resources/resource_table.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace casement {

// The pixels of an image resource that `webview` holds, or the failure the page sees. Menus copy
// the pixels, so closing the image later leaves the icon in place.
using ImagePixels =
    std::function<std::variant<RgbaImage, std::string>(ResourceId rid, std::string_view webview)>;

}  // namespace casement
