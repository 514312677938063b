#pragma once

#include <string>
#include <string_view>

namespace casement {

// The working path of a request URL: cut at the first "?" or "#", the application-local origin
// removed (any other URL has the empty path), one trailing "/" removed, percent-decoded; then
// "index.html" when empty, else the path without its leading "/".
std::string working_path(std::string_view url);

// The asset key of a working path: components split on "/" and "\", empty and "." components
// dropped, ".." kept as it is; "/" followed by the components joined by "/".
std::string asset_key(std::string_view working_path);

}  // namespace casement
