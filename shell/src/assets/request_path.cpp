#include "request_path.hpp"

#include "percent_decode.hpp"

#include "assets/asset_server.hpp"

namespace casement {
namespace {

// The path of a URL (without query or fragment) under the application-local origin; empty for
// every other URL.
std::string_view local_path(std::string_view url) {
  return is_local_address(url) ? url.substr(local_origin.size()) : std::string_view{};
}

}  // namespace

std::string working_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = local_path(url);
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  return decoded.substr(1);  // local_path() starts with "/", and decoding keeps it
}

std::string asset_key(std::string_view working_path) {
  std::string key;
  key.reserve(working_path.size() + 1);
  std::size_t start = 0;
  while (start <= working_path.size()) {
    std::size_t end = working_path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = working_path.size();
    const std::string_view component = working_path.substr(start, end - start);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace casement
