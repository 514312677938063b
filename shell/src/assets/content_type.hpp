#pragma once

#include <string_view>

namespace casement {

// The media type an asset is served as, from its key's extension (compared without regard to
// case); "application/octet-stream" for an unknown or missing extension.
std::string_view content_type_of(std::string_view key);

}  // namespace casement
