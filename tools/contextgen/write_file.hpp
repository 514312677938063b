#pragma once

#include <filesystem>
#include <string_view>

namespace contextgen {

// Writes beside `path` and renames, so a reader never sees a half-written file.
void write_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace contextgen
