/*
 * Denies each feature alike: the name passed in is not read.
 */
#include "page_requests/page_permission.hpp"

namespace casement {

Grant page_permission(std::string_view) { return Grant::deny; }

}  // namespace casement
