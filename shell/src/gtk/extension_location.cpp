/*
 * Resolves the running executable to its real path and tests two build-configured directories,
 * relative to its own, for the extension file, returning the first that holds it or an error.
 */
#include "extension_location.hpp"

#include <filesystem>
#include <system_error>

namespace casement::gtk {

std::variant<std::string, RunError> find_extension_directory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return RunError{"cannot find the running executable: " + error.message()};
  const fs::path directory = executable.parent_path();
  const fs::path candidates[] = {(directory / CASEMENT_EXTENSION_BUILD_DIR).lexically_normal(),
                                 (directory / CASEMENT_EXTENSION_INSTALLED_DIR).lexically_normal()};
  // Order matters: the build directory wins when both hold the file. With the error_code overload,
  // a missing directory counts as false instead of throwing, so the loop moves on.
  for (const auto& candidate : candidates)
    if (fs::is_regular_file(candidate / CASEMENT_EXTENSION_FILE, error)) return candidate.string();
  return RunError{"the web-process extension " CASEMENT_EXTENSION_FILE " is in neither " +
                  candidates[0].string() + " nor " + candidates[1].string()};
}

}  // namespace casement::gtk
