#include "core_plugins.hpp"

#include "core/groups.hpp"

namespace casement::gtk {

// The image, menu and tray groups are not built yet: their commands answer "not found".
std::vector<std::unique_ptr<Plugin>> core_plugins(App& app) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(core::app_group(app));
  groups.push_back(core::window_group(app));
  groups.push_back(core::webview_group(app));
  groups.push_back(core::path_group(app));
  groups.push_back(core::event_group(app));
  groups.push_back(core::resources_group());
  return groups;
}

}  // namespace casement::gtk
