#include "core_plugins.hpp"

#include "app.hpp"
#include "core/groups.hpp"
#include "groups/app_path_resources.hpp"
#include "platform_directories.hpp"

namespace casement::gtk {

// The image, menu and tray groups are not built yet: their commands answer "not found".
std::vector<std::unique_ptr<Plugin>> core_plugins(App& app) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(app_group(app.context().package));
  groups.push_back(core::window_group(app));
  groups.push_back(core::webview_group(app));
  groups.push_back(path_group(app.context().config.identifier, xdg_directories()));
  groups.push_back(core::event_group(app));
  groups.push_back(resources_group());
  return groups;
}

}  // namespace casement::gtk
