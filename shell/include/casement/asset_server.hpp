#pragma once

#include <casement/assets.hpp>
#include <casement/config.hpp>
#include <casement/local_origin.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace casement {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers one request of the application-local origin from the bundle.
AssetResponse serve_asset(const AssetBundle& bundle, const SecurityConfig& security,
                          std::string_view url);

}  // namespace casement
