/*
 * Writes the bytes to a temporary sibling and renames it over the destination once the stream has
 * been flushed and closed.
 */
#include "write_file.hpp"

#include "build_error.hpp"

#include <fstream>

namespace contextgen {

void write_atomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those
    // too and the destination stays untouched.
    if (!out.flush()) throw BuildError(temporary, "cannot be written");
  }
  // The block above has closed the stream by now; Windows can refuse to rename a file that is
  // still open.
  std::filesystem::rename(temporary, path);
}

}  // namespace contextgen
