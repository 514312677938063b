#pragma once

#include "config_doc.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

// The Windows Installer package's sources, from the same record as the executable's resources:
// the WiX document wixl builds, the shortcut's properties that wixl cannot write (a table for
// msibuild to add afterwards), and the icon of the shortcut and the installed-apps entry.
struct InstallerFiles {
  std::string wxs;                  // names the program as $(var.Program), the icon as icon.ico
  std::string shortcut_properties;  // MsiShortcutProperty.idt
  std::vector<std::uint8_t> icon;   // icon.ico
};

// `icon` is the Windows icon file the executable carries.
InstallerFiles windows_installer(const ConfigDocument& document, std::vector<std::uint8_t> icon,
                                 const std::filesystem::path& config_file);

// Replaces the three files in `outdir`, creating it when needed.
void write_installer_files(const std::filesystem::path& outdir, const InstallerFiles& files);

}  // namespace contextgen
