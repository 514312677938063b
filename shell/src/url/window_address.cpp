/*
 * Resolves a window's configured URL to a full address, and reduces that of the first window made
 * at start-up to a bare host. Both take the same route, so the host looked up early is the one in
 * the address resolved for that window.
 */
#include <algorithm>
#include <string_view>

#include "assets/asset_server.hpp"
#include <casement/url.hpp>
#include "url/window_address.hpp"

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
  return base + std::string(path.starts_with('/') ? path.substr(1) : path);
}

std::optional<FirstSite> first_site(const Config& config) {
  const auto& windows = config.app.windows;
  const auto first = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w.create; });
  if (first == windows.end()) return std::nullopt;
  // The origin has the host already normalised, without user name, password or default port.
  const std::string origin = url_origin(resolve_window_address(first->url, config));
  // A view into origin, which must stay alive until the host is copied into the result.
  std::string_view host = origin;
  if (host.starts_with("https://")) host.remove_prefix(8);
  else if (host.starts_with("http://")) host.remove_prefix(7);
  else return std::nullopt;
  // For "[::1]:8443" the closing bracket is at 4, so three characters from 1 on give "::1".
  if (host.starts_with('[')) host = host.substr(1, host.find(']') - 1);
  else host = host.substr(0, host.rfind(':'));
  return FirstSite{first->incognito, std::string(host)};
}

}  // namespace casement
