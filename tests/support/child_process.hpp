#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct Exit {
  int status = -1;  // exit status, or 128 + signal
  std::string err;  // everything the child wrote to standard error
};

// The directory of the running test executable, where the other built programs live too.
std::filesystem::path bin_dir();

// Runs a program with arguments, without the named environment variables, and waits for it.
Exit run_program(const std::filesystem::path& program, std::vector<std::string> args,
                 const std::vector<std::string>& unset_env = {});

}  // namespace test_support
