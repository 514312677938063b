#pragma once

#include <casement/assets.hpp>
#include <casement/config.hpp>
#include "url/local_origin.hpp"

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

// The reason phrase of a status, for an engine that asks the answer for one: the standard
// phrase of each status serve_asset answers with, and of the other common ones; "" for the rest.
std::string_view reason_phrase(int status);

// The answer's headers as an engine that takes them as text wants them: "Name: value" lines
// joined by CR LF, the content type first. A line break inside a value would start a header of
// its own, so each is written as a space.
std::string header_lines(const AssetResponse& answer);

}  // namespace casement
