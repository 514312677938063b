#pragma once

#include <casement/plugin.hpp>

#include <memory>

namespace casement::gtk {
class App;
}

namespace casement::gtk::core {

// The shell's groups that still live with the backend. Each keeps a reference to the app, which
// the shell keeps longer.
std::unique_ptr<Plugin> app_group(const App& app);
std::unique_ptr<Plugin> path_group(const App& app);
std::unique_ptr<Plugin> resources_group();

}  // namespace casement::gtk::core
