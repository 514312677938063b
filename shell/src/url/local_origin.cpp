/*
 * Compares addresses and origins with the local origin byte for byte, and asks the same of each
 * framing origin.
 */
#include "url/local_origin.hpp"

#include <algorithm>

namespace casement {

bool is_local_address(std::string_view url) {
  return url.starts_with(local_origin) &&
         (url.size() == local_origin.size() ||
          std::string_view("/?#").find(url[local_origin.size()]) != std::string_view::npos);
}

bool is_local_document(std::string_view origin, std::span<const std::string> ancestors) {
  // A top-level document has no ancestors, and all_of holds for an empty list.
  return origin == local_origin &&
         std::all_of(ancestors.begin(), ancestors.end(),
                     [](const std::string& ancestor) { return ancestor == local_origin; });
}

bool may_show_document(std::string_view url, std::string_view origin,
                       std::span<const std::string> ancestors) {
  if (!is_local_address(url) && origin != local_origin) return true;
  return std::all_of(ancestors.begin(), ancestors.end(),
                     [](const std::string& ancestor) { return ancestor == local_origin; });
}

}  // namespace casement
