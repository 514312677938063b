#pragma once
// The front-end files as they are on disk, keyed as the bundle keys them, for the bundle tests
// to compare with.

#include <casement/assets.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace test_files {

inline const std::filesystem::path source_dir = VINTREL_SOURCE_DIR;

inline std::vector<std::uint8_t> read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asset key -> file bytes, for every file below `dir`.
inline std::map<std::string, std::vector<std::uint8_t>> tree(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files["/" + entry.path().lexically_relative(dir).generic_string()] = read(entry.path());
  return files;
}

inline std::map<std::string, std::vector<std::uint8_t>> frontend() { return tree(source_dir / "src"); }

inline std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace test_files
