#pragma once

#include "backend/backend.hpp"
#include "events/listeners.hpp"
#include "menu/image_pixels.hpp"
#include "resources/resource_table.hpp"

#include <casement/context.hpp>
#include <casement/plugin.hpp>

#include <memory>
#include <vector>

namespace casement {

// The shell's own command groups: app, window, webview, path, event, resources, image and menu.
// The tray group is not built yet: its commands answer "not found". The
// groups keep references to what they are given, which the shell owns and keeps longer.
std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend, EventListeners& events,
                                                 ResourceTable& resources, const AppContext& context);

std::unique_ptr<Plugin> window_group(backend::Backend& backend);
std::unique_ptr<Plugin> webview_group(backend::Backend& backend);
std::unique_ptr<Plugin> event_group(backend::Backend& backend, EventListeners& events);
// Menus as resources of the calling web view; clicks reach its `menu` listeners. `app_name`
// names the application in the About item; `images` gives icons their pixels.
std::unique_ptr<Plugin> menu_group(backend::Backend& backend, EventListeners& events,
                                   ResourceTable& resources, std::string app_name,
                                   ImagePixels images);

}  // namespace casement
