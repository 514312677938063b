#pragma once

#include "inputs.hpp"
#include "section.hpp"

#include <filesystem>

namespace contextgen {

// The PNG file's pixels as 8-bit RGBA in read-only data, and a WindowIcon referring to them.
Section icon_section(const std::filesystem::path& png, Inputs& inputs);

}  // namespace contextgen
