#pragma once

#include <casement/plugin.hpp>

#include <memory>
#include <vector>

namespace casement::gtk {

class App;

// The shell's own command groups (app, window, webview, path, event, resources, ...), answering
// from GTK. They keep a reference to the app, which owns them.
std::vector<std::unique_ptr<Plugin>> core_plugins(App& app);

}  // namespace casement::gtk
