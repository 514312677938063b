#pragma once

#include <casement/config.hpp>
#include <casement/context.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace contextgen {

// What the configuration document says, checked: the record, the package information, and the
// packaging icon that becomes the default window icon.
struct ConfigDocument {
  casement::Config config;
  std::string package_authors;
  std::string package_description;
  std::string package_name;
  std::optional<std::string> window_icon;  // relative to the document's directory
};

// Reads the document; every unknown key, wrong type or bad value is a BuildError naming the file.
ConfigDocument parse_config(const nlohmann::json& document, const std::filesystem::path& file);

// The package information the shell keeps beside the record.
casement::PackageInfo package_info(const ConfigDocument& document);

}  // namespace contextgen
