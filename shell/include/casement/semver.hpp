#pragma once

#include <casement/context.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace casement {

// MAJOR.MINOR.PATCH[-PRE][+BUILD], numbers without leading zeros.
std::optional<SemVer> parse_semver(std::string_view text);

// The version as written: MAJOR.MINOR.PATCH[-PRE][+BUILD].
std::string semver_text(const SemVer& version);

}  // namespace casement
