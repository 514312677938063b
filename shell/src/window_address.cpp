/*
 * Turns a configured window URL into the address to load, joining app paths to the front end's own
 * address or the local origin.
 */
#include <casement/asset_server.hpp>
#include <casement/window_address.hpp>

namespace casement {

std::string resolve_window_address(const WindowUrl& url, const Config& config) {
  if (url.kind != WindowUrl::Kind::app) return url.value;
  const auto& source = config.build.frontend_source;
  std::string base = source && source->kind == FrontendSource::Kind::address
                         ? source->value
                         : std::string(local_origin) + "/";
  if (!base.ends_with('/')) base += '/';
  if (url.value == "index.html") return base;
  const auto path = std::string_view(url.value);
  // Base already ends in a slash, so "/a" and "a" both give base + "a".
  return base + std::string(path.starts_with('/') ? path.substr(1) : path);
}

}  // namespace casement
