#pragma once

#include <casement/assets.hpp>
#include <casement/config.hpp>
#include <casement/policy.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace casement {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre;    // empty: no pre-release part
  std::string build;  // empty: no build part
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
  friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

// The window icon as the PNG file's own bytes, borrowed from read-only data. The generator has
// decoded them once already, so a broken icon never builds; the shell decodes them once at start.
struct WindowIcon {
  std::span<const std::uint8_t> png;
};

// Everything the shell needs to build the application; built once, then moved into the shell.
struct AppContext {
  Config config;
  PackageInfo package;
  std::optional<WindowIcon> default_window_icon;
  std::vector<std::string> plugin_scripts;
  Policy policy;
  AssetBundle assets;
};

}  // namespace casement
