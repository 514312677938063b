#include "extension_location.hpp"

#include <filesystem>
#include <system_error>

namespace casement::gtk {

std::optional<std::string> find_extension_directory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const fs::path directory = executable.parent_path();
  const fs::path candidates[] = {
      directory / "casement-extension",
      directory.parent_path() / "lib" / executable.filename() / "casement-extension",
  };
  for (const auto& candidate : candidates)
    if (fs::exists(candidate / "libcasement-extension.so", error)) return candidate.string();
  return std::nullopt;
}

}  // namespace casement::gtk
