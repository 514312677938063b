#pragma once

#include <casement/plugin.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace casement::opener {

struct Settings {
  // Hands qualifying clicks on links to other origins to the system's default handler.
  bool intercept_links = false;
};

// What actually opens things; the platform provides one, tests record instead. Each operation
// reports its outcome exactly once through `done`, possibly later on the thread that runs the
// event loop, so that a slow file manager or handler never blocks the caller.
class Launcher {
public:
  // Receives an error text, or nothing when the item was opened.
  using Done = std::function<void(std::optional<std::string> error)>;

  virtual ~Launcher() = default;
  // `url` has passed the scope check: an absolute URL of printable ASCII.
  virtual void open_url(std::string_view url, Done done) = 0;
  virtual void open_path(std::string_view path, Done done) = 0;
  // Shows the item selected in the file manager, or at least the folder that holds it.
  virtual void reveal_item_in_dir(std::string_view path, Done done) = 0;
};

// The opener over the desktop's default handlers.
std::unique_ptr<Plugin> init(Settings settings);
std::unique_ptr<Plugin> init(Settings settings, std::unique_ptr<Launcher> launcher);

}  // namespace casement::opener
