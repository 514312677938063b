#include "groups.hpp"

#include "image_group.hpp"
#include "image/image_resource.hpp"
#include "menu/shown_menus.hpp"

namespace casement {
namespace {

// A menu or tray icon's pixels, copied from an image the same web view holds.
ImagePixels image_pixels(const ResourceTable& resources) {
  return [&resources](ResourceId rid, std::string_view webview) -> std::variant<RgbaImage, std::string> {
    auto found = resources.find<Image>(rid, webview);
    if (auto* failure = std::get_if<std::string>(&found)) return std::move(*failure);
    return std::get<Image*>(found)->rgba();
  };
}

}  // namespace

std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend,
                                                 const WindowRegistry& windows, ImageDecoder decode,
                                                 EventListeners& events,
                                                 ResourceTable& resources, const AppContext& context) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(app_group(context.package));
  groups.push_back(window_group(backend, windows));
  groups.push_back(webview_group(windows));
  groups.push_back(path_group(context.config.identifier, backend.directories()));
  groups.push_back(event_group(windows, events));
  groups.push_back(resources_group(resources));
  groups.push_back(image_group(std::move(decode), resources));
  // A menu shows in windows and tray icons alike, and follows its changes in both.
  auto shown = std::make_shared<ShownMenus>(windows, events);
  groups.push_back(menu_group(shown, resources, context.config.product_name.value_or(context.package.name),
                              image_pixels(resources)));
  groups.push_back(tray_group(backend, windows, events, resources, std::move(shown), image_pixels(resources)));
  return groups;
}

}  // namespace casement
