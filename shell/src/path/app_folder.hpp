#pragma once

#include "backend/platform_directories.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace casement {

// The application's own folder below one of the platform's directories: the directory joined with
// the identifier. Nothing when the platform has no such directory.
std::optional<std::string> app_folder(const PlatformDirectories& platform,
                                      PlatformDirectories::Base base, std::string_view identifier);

// Where the engine keeps what sites store (cookies, local storage, databases) and what it may
// drop (the HTTP cache): the application's data and cache folders, which the path group calls
// appData and appCache.
struct SiteFolders {
  std::string data;
  std::string cache;
};
std::optional<SiteFolders> site_folders(const PlatformDirectories& platform,
                                        std::string_view identifier);

}  // namespace casement
