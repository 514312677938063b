#include "groups.hpp"

#include "app_path_resources.hpp"
#include "image_group.hpp"

namespace casement {

std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend, EventListeners& events,
                                                 ResourceTable& resources, const AppContext& context) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(app_group(context.package));
  groups.push_back(window_group(backend));
  groups.push_back(webview_group(backend));
  groups.push_back(path_group(context.config.identifier, backend.directories()));
  groups.push_back(event_group(backend, events));
  groups.push_back(resources_group(resources));
  groups.push_back(image_group(
      [&backend](std::span<const std::uint8_t> encoded) { return backend.decode_image(encoded); },
      resources));
  return groups;
}

}  // namespace casement
