/*
 * Derives the application's own folders from the platform's directories by joining text; no folder
 * is created or looked up here.
 */
#include "path/app_folder.hpp"

#include "path/posix_path.hpp"

namespace casement {

std::optional<std::string> app_folder(const PlatformDirectories& platform,
                                      PlatformDirectories::Base base, std::string_view identifier) {
  auto directory = platform.find(base);
  if (!directory) return std::nullopt;
  const std::string parts[] = {std::move(*directory), std::string(identifier)};
  // Joining also normalises: "/home/u/.cache/" with "app" gives "/home/u/.cache/app", and an empty
  // identifier gives the directory itself.
  return posix_path::join(parts);
}

std::optional<SiteFolders> site_folders(const PlatformDirectories& platform,
                                        std::string_view identifier) {
  using Base = PlatformDirectories::Base;
  auto data = app_folder(platform, Base::data, identifier);
  auto cache = app_folder(platform, Base::cache, identifier);
  // One missing directory voids the pair, so a caller never gets half of it.
  if (!data || !cache) return std::nullopt;
  return SiteFolders{std::move(*data), std::move(*cache)};
}

}  // namespace casement
