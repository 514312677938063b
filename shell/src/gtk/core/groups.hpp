#pragma once

#include <casement/plugin.hpp>

#include <memory>

namespace casement::gtk {
class App;
}

namespace casement::gtk::core {

// The shell's command groups that answer from GTK, one per file. Each keeps a reference to the
// app, which owns it through its dispatcher and so outlives it.
std::unique_ptr<Plugin> window_group(const App& app);
std::unique_ptr<Plugin> webview_group(const App& app);
std::unique_ptr<Plugin> event_group(const App& app);

}  // namespace casement::gtk::core
