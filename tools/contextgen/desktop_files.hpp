#pragma once

#include "config_doc.hpp"
#include "inputs.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

// One hicolor theme icon: a PNG of `size` x `size` pixels, its bytes as found in the record's
// packaging icons.
struct HicolorIcon {
  std::uint32_t size = 0;
  std::vector<std::uint8_t> png;
};

// The Linux desktop's files, from the same record as the context: the desktop entry, the
// AppStream metainfo and the application's icons, all checked, nothing written yet.
struct DesktopFiles {
  std::string identifier;  // names every file
  std::string desktop_entry;
  std::string metainfo;
  std::vector<HicolorIcon> icons;  // one per size, smallest first
};

// `templates` holds desktop-entry.in and metainfo.xml.in.
DesktopFiles desktop_files(const ConfigDocument& document, const std::filesystem::path& config_file,
                           const std::filesystem::path& templates, Inputs& inputs);

// Replaces `outdir`/share with a tree holding exactly these files.
void write_desktop_files(const std::filesystem::path& outdir, const DesktopFiles& files);

}  // namespace contextgen
