#pragma once

#include "inputs.hpp"

#include <casement/policy.hpp>

#include <filesystem>

namespace contextgen {

// Resolves every capability (*.json) of the folder against the catalogue into the policy's four
// tables, and returns the whole policy. An unknown permission or set, a missing field or a bad
// pattern is a BuildError naming the capability file.
casement::Policy resolve_policy(const std::filesystem::path& capabilities_dir,
                                casement::Catalogue catalogue, Inputs& inputs);

}  // namespace contextgen
