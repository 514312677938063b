#pragma once

#include "backend/backend.hpp"
#include "backend/platform_directories.hpp"
#include "events/listeners.hpp"
#include "groups/image_group.hpp"
#include "menu/image_pixels.hpp"
#include "resources/resource_table.hpp"
#include "shell/window_registry.hpp"

#include <casement/context.hpp>
#include <casement/plugin.hpp>

#include <memory>
#include <string>
#include <vector>

namespace casement {

class ShownMenus;

// The shell's own command groups: app, window, webview, path, event, resources, image, menu and
// tray. The groups keep references to what they are given, which the shell owns and keeps longer.
// `decode` reads the images pages hand the image group.
std::vector<std::unique_ptr<Plugin>> core_groups(backend::Backend& backend,
                                                 const WindowRegistry& windows, ImageDecoder decode,
                                                 EventListeners& events,
                                                 ResourceTable& resources, const AppContext& context);

std::unique_ptr<Plugin> app_group(PackageInfo package);
// The app* directories are the platform's with `identifier` below them.
std::unique_ptr<Plugin> path_group(std::string identifier,
                                   std::unique_ptr<const PlatformDirectories> directories);
// Closes the resources a page holds in `table`.
std::unique_ptr<Plugin> resources_group(ResourceTable& table);
std::unique_ptr<Plugin> window_group(backend::Backend& backend, const WindowRegistry& windows);
std::unique_ptr<Plugin> webview_group(const WindowRegistry& windows);
std::unique_ptr<Plugin> event_group(const WindowRegistry& windows, EventListeners& events);
// Menus as resources of the calling web view, shown where `shown` says; clicks reach its `menu`
// listeners. `app_name` names the application in the About item; `images` gives icons their
// pixels.
std::unique_ptr<Plugin> menu_group(std::shared_ptr<ShownMenus> shown, ResourceTable& resources,
                                   std::string app_name, ImagePixels images);
// Tray icons as resources of the calling web view; presses on them reach its `tray` listeners.
// Their menus are the menu group's, shown through the same `shown`.
std::unique_ptr<Plugin> tray_group(backend::Backend& backend, const WindowRegistry& windows,
                                   EventListeners& events, ResourceTable& resources,
                                   std::shared_ptr<ShownMenus> shown, ImagePixels images);

}  // namespace casement
