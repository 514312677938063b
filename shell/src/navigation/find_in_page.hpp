#pragma once

#include <string>

namespace casement {

// How many matches the find bar counts; past it the count says "more than".
inline constexpr unsigned find_match_limit = 1000;

// The find bar's count of matches in the page: "No matches", "1 match", "3 matches", and
// "More than 1000 matches" for any count over the limit.
std::string match_count_text(unsigned count);

}  // namespace casement
