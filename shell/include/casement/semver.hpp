#pragma once

#include <casement/context.hpp>

#include <optional>
#include <string_view>

namespace casement {

// MAJOR.MINOR.PATCH[-PRE][+BUILD], numbers without leading zeros.
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace casement
