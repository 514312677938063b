#pragma once

#include "config_doc.hpp"
#include "icon_emit.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

// The Windows image's resources, from the same record and icon as the context: a resource
// script for windres and the two files it names.
struct WindowsResources {
  std::string script;                 // the .rc
  std::string manifest;               // its application manifest
  std::vector<std::uint8_t> icon;     // its .ico: the window icon as one 256x256 PNG entry
};

// The window icon as the Windows icon file of the image and its installer: one 256x256 PNG entry.
std::vector<std::uint8_t> windows_icon(const RgbaImage& window_icon,
                                       const std::filesystem::path& config_file);

// `manifest_file` and `icon_file` are where the caller writes the two files; the script names
// them by these paths.
WindowsResources windows_resources(const ConfigDocument& document, const RgbaImage& window_icon,
                                   const std::filesystem::path& config_file,
                                   const std::filesystem::path& manifest_file,
                                   const std::filesystem::path& icon_file);

}  // namespace contextgen
