#include "groups.hpp"

namespace casement {

std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend, EventListeners& events,
                                                 const AppContext&) {
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(window_group(backend));
  groups.push_back(webview_group(backend));
  groups.push_back(event_group(backend, events));
  return groups;
}

}  // namespace casement
