#pragma once
// The shell's command groups that answer from the context and the platform's directories
// alone: app, path and resources.

#include "groups/platform_directories.hpp"
#include "resources/resource_table.hpp"

#include <casement/context.hpp>
#include <casement/plugin.hpp>

#include <memory>
#include <string>

namespace casement {

std::unique_ptr<Plugin> app_group(PackageInfo package);
// The app* directories are the platform's with `identifier` below them.
std::unique_ptr<Plugin> path_group(std::string identifier,
                                   std::unique_ptr<const PlatformDirectories> directories);
// Closes the resources a page holds in `table`.
std::unique_ptr<Plugin> resources_group(ResourceTable& table);

}  // namespace casement
