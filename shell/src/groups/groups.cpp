#include "groups.hpp"

#include "app_path_resources.hpp"

namespace casement {
namespace {

// Until the shell has image resources, an icon names nothing a menu can show.
std::variant<RgbaImage, std::string> no_image(ResourceId, std::string_view) {
  return std::string("menu icons need image resources, which this build does not have yet");
}

}  // namespace

std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend, EventListeners& events,
                                                 ResourceTable& resources, const AppContext& context) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(app_group(context.package));
  groups.push_back(window_group(backend));
  groups.push_back(webview_group(backend));
  groups.push_back(path_group(context.config.identifier, backend.directories()));
  groups.push_back(event_group(backend, events));
  groups.push_back(resources_group(resources));
  groups.push_back(menu_group(backend, events, resources,
                              context.config.product_name.value_or(context.package.name), no_image));
  return groups;
}

}  // namespace casement
