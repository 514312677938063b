#pragma once

#include "inputs.hpp"
#include "section.hpp"

#include <filesystem>

namespace contextgen {

// The access-control policy resolved from the capability files against the permission catalogue.
Section policy_section(const std::filesystem::path& capabilities_dir,
                       const std::filesystem::path& permissions_dir, Inputs& inputs);

}  // namespace contextgen
