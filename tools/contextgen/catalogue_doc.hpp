#pragma once

#include "inputs.hpp"

#include <casement/policy.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace contextgen {

// Reads every permission document (*.json) of the folder into the catalogue. Each command of a
// document yields its "allow-" and "deny-" permission; set members must name permissions of the
// same entry or sets of other entries. Every problem is a BuildError naming the file.
casement::Catalogue read_catalogue(const std::filesystem::path& dir, Inputs& inputs);

// "set_title" -> "allow-set-title" / "deny-set-title".
std::string allow_identifier(std::string_view command);
std::string deny_identifier(std::string_view command);

}  // namespace contextgen
