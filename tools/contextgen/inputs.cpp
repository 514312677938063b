/*
 * Loads files whole and turns open, read and parse failures into a BuildError naming the file;
 * JSON goes through text and text through bytes, so one place records every read.
 */
#include "inputs.hpp"

#include "build_error.hpp"

#include <fstream>
#include <iterator>

namespace contextgen {

std::vector<std::uint8_t> Inputs::read_bytes(const std::filesystem::path& file) {
  // Noted before opening, so a file that cannot be read is listed too.
  note(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildError(file, "cannot be read");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) throw BuildError(file, "read failed");
  return bytes;
}

std::string Inputs::read_text(const std::filesystem::path& file) {
  auto bytes = read_bytes(file);
  return std::string(bytes.begin(), bytes.end());
}

nlohmann::json Inputs::read_json(const std::filesystem::path& file) {
  const auto text = read_text(file);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw BuildError(file, std::string("not valid JSON: ") + error.what());
  }
}

// Duplicates stay: a path read twice is listed twice.
void Inputs::note(const std::filesystem::path& path) { files_.push_back(path); }

}  // namespace contextgen
