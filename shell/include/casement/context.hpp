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

// Raw 8-bit RGBA pixels, rows top to bottom, not premultiplied; borrowed from read-only data.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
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
