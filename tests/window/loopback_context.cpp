// The window test's host: the product's entry and run routine over the product's configuration,
// with the main window pointed at the loopback site the test serves. The site listens on a port
// the system chose, so its address comes from the environment: the product reads none, only this
// host's context builder does.
#include "generated_context.hpp"

#include <casement/failure.hpp>
#include <casement/url.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vintrel_window {
casement::AppContext generate_context();
}

namespace vintrel {

casement::AppContext generate_context() {
  const char* site = std::getenv("VINTREL_LOOPBACK_SITE");
  if (site == nullptr || !casement::parse_url(site))
    casement::fail("VINTREL_LOOPBACK_SITE holds no site address");
  auto context = vintrel_window::generate_context();
  auto& windows = context.config.app.windows;
  const auto main = std::find_if(windows.begin(), windows.end(),
                                 [](const casement::WindowConfig& w) { return w.label == "main"; });
  if (main == windows.end()) casement::fail("the configuration has no main window");
  // What the build's site address would have made of it.
  main->url = casement::WindowUrl{casement::WindowUrl::Kind::external, site};
  return context;
}

}  // namespace vintrel
