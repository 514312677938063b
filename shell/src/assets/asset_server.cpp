#include "content_type.hpp"
#include "csp.hpp"
#include "request_path.hpp"

#include "assets/asset_server.hpp"

#include <array>

namespace casement {
namespace {

struct Hit {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

// The first of the four candidates that the bundle has and can decompress.
std::optional<Hit> first_hit(const AssetBundle& bundle, const std::string& path) {
  const std::array<std::string, 4> candidates = {asset_key(path), asset_key(path + ".html"),
                                                  asset_key(path + "/index.html"),
                                                  asset_key("index.html")};
  for (const auto& key : candidates)
    if (auto bytes = bundle.lookup(key)) return Hit{key, std::move(*bytes)};
  return std::nullopt;
}

// `policy` is the page's own content-security policy, if it has one.
AssetResponse answer(int status, std::string_view content_type, std::vector<std::uint8_t> body,
                     std::string_view policy = {}) {
  AssetResponse response{status, std::string(content_type), std::move(body), {}};
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(local_origin));
  // The not-found text echoes the request; never let the engine sniff it (or an asset) as HTML.
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // Another site must not frame the local front end under its own buttons.
  response.headers.emplace_back("Content-Security-Policy", policy_with_frame_ancestors(policy));
  response.headers.emplace_back("X-Frame-Options", "SAMEORIGIN");
  return response;
}

}  // namespace

AssetResponse serve_asset(const AssetBundle& bundle, const SecurityConfig& security,
                          std::string_view url) {
  const std::string path = working_path(url);
  auto hit = first_hit(bundle, path);
  if (!hit) {
    const std::string text = "asset not found: " + path;
    return answer(500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::string policy;
  if (hit->key.ends_with(".html") && security.csp)
    policy = security.exempt_from_csp_changes
                 ? policy_with_digests(*security.csp, {})
                 : policy_with_digests(*security.csp, bundle.content_digests(hit->key));
  return answer(200, content_type_of(hit->key), std::move(hit->bytes), policy);
}

}  // namespace casement
