#include <casement/asset_server.hpp>

namespace casement {

// Until the bundle lands nothing is found.
AssetResponse serve_asset(const AssetBundle&, const SecurityConfig&, std::string_view url) {
  const std::string text = "asset not found: " + std::string(url);
  return {500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()),
          {{"Access-Control-Allow-Origin", std::string(local_origin)}}};
}

}  // namespace casement
