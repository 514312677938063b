#pragma once

#include <string_view>

namespace casement::scripts {

// The global script interface: an expression yielding a function of the frame's `post`.
extern const std::string_view bridge;
// The opener's link interception.
extern const std::string_view opener_links;

}  // namespace casement::scripts
