#pragma once

#include <casement/plugin.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace casement::opener {

// A scope pattern over a whole text: "*" stands for any run of characters, "/" included; every
// other character, "?" and "[" among them, stands for itself. Case-sensitive.
bool wildcard_matches(std::string_view pattern, std::string_view text);

// Whether the scope lets `value` be opened: some allow entry whose `field` ("url" or "path")
// pattern matches it and whose "app" permits `app` (nothing: the default handler), and no deny
// entry whose pattern matches it. Path patterns that start with a base-directory variable ("$")
// match nothing: no variable is resolved here.
bool scope_allows(const Scope& scope, std::string_view field, std::string_view value,
                  const std::optional<std::string>& app);

}  // namespace casement::opener
