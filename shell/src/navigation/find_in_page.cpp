/*
 * Words a match count: 1000 still shows its number, while 1001 reads "More than 1000 matches".
 */
#include "navigation/find_in_page.hpp"

namespace casement {

std::string match_count_text(unsigned count) {
  if (count == 0) return "No matches";
  if (count == 1) return "1 match";
  if (count > find_match_limit)
    return "More than " + std::to_string(find_match_limit) + " matches";
  return std::to_string(count) + " matches";
}

}  // namespace casement
