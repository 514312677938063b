#pragma once

#include <optional>
#include <string>

namespace casement::gtk {

// The directory holding the web-process extension, found relative to the running executable:
// beside it in the build tree, or under ../lib/<executable name>/ when installed.
std::optional<std::string> find_extension_directory();

}  // namespace casement::gtk
