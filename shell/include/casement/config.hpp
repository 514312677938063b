#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace casement {

// A window's address, by kind: an external URL and a custom-protocol URL are used unchanged; an
// app path is joined to the application URL ("index.html" meaning the application URL itself).
struct WindowUrl {
  enum class Kind { external, app, custom_protocol };
  Kind kind = Kind::app;
  std::string value = "index.html";

  friend bool operator==(const WindowUrl&, const WindowUrl&) = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// One window the application declares. Member defaults are what the shell gives a field that an
// entry leaves out; sizes and positions are logical pixels.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Casement App";
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;

  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

// A protocol that would serve files of the local disk to pages; off in this shell's products.
struct LocalFileProtocol {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
  friend bool operator==(const LocalFileProtocol&, const LocalFileProtocol&) = default;
};

enum class BridgePattern { plain, isolated };

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool exempt_from_csp_changes = false;
  LocalFileProtocol local_file_protocol;
  BridgePattern pattern = BridgePattern::plain;
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> headers;
  friend bool operator==(const SecurityConfig&, const SecurityConfig&) = default;
};

struct AppConfig {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  bool global_script_interface = false;
  bool private_desktop_api = false;
  bool identifier_as_app_id = false;
  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// Where the front end comes from: a directory compiled into the bundle, or an address.
struct FrontendSource {
  enum class Kind { directory, address };
  Kind kind = Kind::directory;
  std::string value;
  friend bool operator==(const FrontendSource&, const FrontendSource&) = default;
};

struct BuildConfig {
  std::optional<FrontendSource> frontend_source;
  std::optional<std::string> dev_url;
  std::optional<std::string> runner;
  std::optional<std::vector<std::string>> features;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  friend bool operator==(const BuildConfig&, const BuildConfig&) = default;
};

struct PackagingConfig {
  std::vector<std::string> icons;
  friend bool operator==(const PackagingConfig&, const PackagingConfig&) = default;
};

// The application's static description of itself, fixed when the executable is built.
struct Config {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> schema;
  AppConfig app;
  BuildConfig build;
  PackagingConfig packaging;
  std::map<std::string, nlohmann::json> plugins;
  friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace casement
