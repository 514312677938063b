#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contextgen {

// Reads the generator's input files and remembers each one for the build's dependency file.
class Inputs {
public:
  std::string read_text(const std::filesystem::path& file);
  std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
  nlohmann::json read_json(const std::filesystem::path& file);
  // Records a directory whose listing the output depends on.
  void note(const std::filesystem::path& path);
  const std::vector<std::filesystem::path>& files() const { return files_; }

private:
  std::vector<std::filesystem::path> files_;
};

}  // namespace contextgen
