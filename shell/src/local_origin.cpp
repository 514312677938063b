/*
 * Accepts a document only when its origin and every ancestor's equal local_origin; an empty
 * ancestor list passes.
 */
#include <casement/local_origin.hpp>

#include <algorithm>

namespace casement {

bool is_local_document(std::string_view origin, std::span<const std::string> ancestors) {
  return origin == local_origin &&
         std::all_of(ancestors.begin(), ancestors.end(),
                     [](const std::string& ancestor) { return ancestor == local_origin; });
}

}  // namespace casement
