#pragma once

#include <casement/plugin.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace casement::opener {

struct Settings {
  // Hands qualifying clicks on links to other origins to the system's default handler.
  bool intercept_links = false;
};

// What actually opens things; the platform provides one, tests record instead.
class Launcher {
public:
  virtual ~Launcher() = default;
  // Each returns an error text, or nothing on success.
  virtual std::optional<std::string> open_url(std::string_view url) = 0;
  virtual std::optional<std::string> open_path(std::string_view path) = 0;
  virtual std::optional<std::string> reveal_item_in_dir(std::string_view path) = 0;
};

// The platform's launcher (the desktop's default handlers).
std::unique_ptr<Launcher> platform_launcher();

std::unique_ptr<Plugin> init(Settings settings);
std::unique_ptr<Plugin> init(Settings settings, std::unique_ptr<Launcher> launcher);

}  // namespace casement::opener
