#pragma once

#include "inputs.hpp"
#include "section.hpp"

#include <filesystem>

namespace contextgen {

// Every file of the front-end directory, compressed, as static data, and the bundle over it.
Section bundle_section(const std::filesystem::path& frontend_dir, Inputs& inputs);

}  // namespace contextgen
