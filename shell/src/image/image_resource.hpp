#pragma once
// An image a page made, as the resource table holds it: menus and tray icons look their icons up
// by its resource id.

#include "image/rgba_image.hpp"
#include "resources/resource_table.hpp"

#include <string_view>
#include <utility>

namespace casement {

class Image final : public Resource {
public:
  static constexpr std::string_view kind_name = "image";
  explicit Image(RgbaImage rgba) : rgba_(std::move(rgba)) {}
  std::string_view kind() const override { return kind_name; }
  const RgbaImage& rgba() const { return rgba_; }

private:
  RgbaImage rgba_;
};

}  // namespace casement
