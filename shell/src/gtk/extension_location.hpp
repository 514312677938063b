#pragma once

#include <casement/builder.hpp>

#include <string>
#include <variant>

namespace casement::gtk {

// The directory holding the web-process extension, found from the running executable's own
// directory: beside it in the build tree, or where the install rules put it (both set once, by
// the build). Without it no page could reach the bridge, so not finding it is fatal.
std::variant<std::string, RunError> find_extension_directory();

}  // namespace casement::gtk
