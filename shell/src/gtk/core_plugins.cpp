#include "core_plugins.hpp"

#include "app.hpp"

namespace casement::gtk {

std::vector<std::unique_ptr<Plugin>> core_plugins(App&) { return {}; }

}  // namespace casement::gtk
