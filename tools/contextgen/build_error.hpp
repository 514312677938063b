#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace contextgen {

// A broken input: names the file and the problem. Ends the generator without writing anything.
class BuildError : public std::runtime_error {
public:
  BuildError(const std::filesystem::path& file, const std::string& problem)
      : std::runtime_error(file.string() + ": " + problem) {}
};

}  // namespace contextgen
