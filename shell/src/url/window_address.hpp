#pragma once

#include <casement/config.hpp>

#include <optional>
#include <string>

namespace casement {

// The address a window opens: external and custom-protocol URLs unchanged; an app path joined to
// the application URL (the front-end address, or the application-local origin).
std::string resolve_window_address(const WindowUrl& url, const Config& config);

// The site the first window made at start-up opens over the network, so that the engine can
// start its network process and look the name up while the windows are still being set up.
struct FirstSite {
  bool incognito = false;  // the web context the window loads it in
  std::string host;        // as a name lookup takes it: lower case, no port, no brackets
};

// Nothing when no window is made at start-up or the first one opens no http(s) address.
std::optional<FirstSite> first_site(const Config& config);

}  // namespace casement
