#include "config_doc.hpp"

#include "build_error.hpp"

#include <casement/semver.hpp>
#include <casement/url.hpp>

#include <set>

namespace contextgen {
namespace {

using nlohmann::json;

// Walks one JSON object, rejecting keys it was not asked about.
class Reader {
public:
  Reader(const json& object, std::string path, const std::filesystem::path& file)
      : object_(object), path_(std::move(path)), file_(file) {
    if (!object.is_object()) error(path_, "must be an object");
  }
  // Every key must have been asked about: a misspelt setting is an error, not silently ignored.
  void finish() const {
    for (const auto& [key, value] : object_.items())
      if (!seen_.contains(key)) error(at(key), "is not a known setting");
  }

  [[noreturn]] void error(const std::string& where, const std::string& problem) const {
    throw BuildError(file_, where + " " + problem);
  }
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  // The value under key, or nullptr when it is absent or null (not set).
  const json* find(const std::string& key) {
    seen_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  std::optional<std::string> text(const std::string& key) {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) error(at(key), "must be a string");
    return value->get<std::string>();
  }
  std::string required_text(const std::string& key) {
    auto value = text(key);
    if (!value) error(at(key), "is required");
    return *value;
  }
  std::optional<bool> flag(const std::string& key) {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) error(at(key), "must be true or false");
    return value->get<bool>();
  }
  void flag(const std::string& key, bool& target) {
    if (auto value = flag(key)) target = *value;
  }
  std::optional<double> number(const std::string& key) {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_number()) error(at(key), "must be a number");
    return value->get<double>();
  }
  void number(const std::string& key, double& target) {
    if (auto value = number(key)) target = *value;
  }
  std::optional<std::vector<std::string>> texts(const std::string& key) {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_array()) error(at(key), "must be an array of strings");
    std::vector<std::string> out;
    for (const auto& item : *value) {
      if (!item.is_string()) error(at(key), "must be an array of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  Reader object(const std::string& key, const json& empty) {
    const json* value = find(key);
    return Reader(value ? *value : empty, at(key), file_);
  }
  const std::filesystem::path& file() const { return file_; }

private:
  const json& object_;
  std::string path_;
  const std::filesystem::path& file_;
  std::set<std::string> seen_;
};

const json& empty_object() {
  static const json empty = json::object();
  return empty;
}

casement::WindowUrl window_url(Reader& reader, const std::string& text) {
  const auto url = casement::parse_url(text);
  if (!url) {
    if (text.find(':') != std::string::npos)
      reader.error(reader.at("url"), "is not a valid URL: \"" + text + "\"");
    return {casement::WindowUrl::Kind::app, text};
  }
  const auto scheme = url->scheme();
  const bool web = scheme == "http" || scheme == "https";
  return {web ? casement::WindowUrl::Kind::external : casement::WindowUrl::Kind::custom_protocol,
          text};
}

casement::Color color(Reader& reader, const std::string& key, const json& value) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4)
    reader.error(reader.at(key), "must be [red, green, blue] or [red, green, blue, alpha]");
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number_unsigned() || value[i].get<unsigned>() > 255)
      reader.error(reader.at(key), "channels must be integers from 0 to 255");
    channels[i] = static_cast<std::uint8_t>(value[i].get<unsigned>());
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

casement::WindowConfig window(const json& entry, const std::string& path,
                              const std::filesystem::path& file) {
  Reader r(entry, path, file);
  casement::WindowConfig w;
  if (auto label = r.text("label")) w.label = *label;
  r.flag("create", w.create);
  if (auto url = r.text("url")) w.url = window_url(r, *url);
  w.user_agent = r.text("userAgent");
  r.flag("dragDropEnabled", w.drag_drop_enabled);
  r.flag("center", w.center);
  w.x = r.number("x");
  w.y = r.number("y");
  r.number("width", w.width);
  r.number("height", w.height);
  w.min_width = r.number("minWidth");
  w.min_height = r.number("minHeight");
  w.max_width = r.number("maxWidth");
  w.max_height = r.number("maxHeight");
  r.flag("resizable", w.resizable);
  r.flag("maximizable", w.maximizable);
  r.flag("minimizable", w.minimizable);
  r.flag("closable", w.closable);
  if (auto title = r.text("title")) w.title = *title;
  r.flag("fullscreen", w.fullscreen);
  r.flag("focus", w.focus);
  r.flag("transparent", w.transparent);
  r.flag("maximized", w.maximized);
  r.flag("visible", w.visible);
  r.flag("decorations", w.decorations);
  r.flag("alwaysOnBottom", w.always_on_bottom);
  r.flag("alwaysOnTop", w.always_on_top);
  r.flag("visibleOnAllWorkspaces", w.visible_on_all_workspaces);
  r.flag("contentProtected", w.content_protected);
  r.flag("skipTaskbar", w.skip_taskbar);
  w.window_classname = r.text("windowClassname");
  if (auto theme = r.text("theme")) {
    if (*theme == "light") w.theme = casement::Theme::light;
    else if (*theme == "dark") w.theme = casement::Theme::dark;
    else r.error(r.at("theme"), "must be \"light\" or \"dark\"");
  }
  if (auto style = r.text("titleBarStyle")) {
    if (*style == "Visible") w.title_bar_style = casement::TitleBarStyle::visible;
    else if (*style == "Transparent") w.title_bar_style = casement::TitleBarStyle::transparent;
    else if (*style == "Overlay") w.title_bar_style = casement::TitleBarStyle::overlay;
    else r.error(r.at("titleBarStyle"), "must be \"Visible\", \"Transparent\" or \"Overlay\"");
  }
  r.flag("hiddenTitle", w.hidden_title);
  r.flag("acceptFirstMouse", w.accept_first_mouse);
  w.tabbing_identifier = r.text("tabbingIdentifier");
  w.additional_browser_args = r.text("additionalBrowserArgs");
  r.flag("shadow", w.shadow);
  if (r.find("windowEffects")) {
    Reader e = r.object("windowEffects", empty_object());
    casement::WindowEffects effects;
    effects.effects = e.texts("effects").value_or(std::vector<std::string>{});
    effects.state = e.text("state");
    effects.radius = e.number("radius");
    if (const json* c = e.find("color")) effects.color = color(e, "color", *c);
    e.finish();
    w.window_effects = std::move(effects);
  }
  r.flag("incognito", w.incognito);
  w.parent = r.text("parent");
  if (auto proxy = r.text("proxyUrl")) {
    if (!casement::parse_url(*proxy)) r.error(r.at("proxyUrl"), "is not a valid URL");
    w.proxy_url = proxy;
  }
  r.flag("zoomHotkeysEnabled", w.zoom_hotkeys_enabled);
  r.flag("browserExtensionsEnabled", w.browser_extensions_enabled);
  r.flag("useHttpsScheme", w.use_https_scheme);
  w.devtools = r.flag("devtools");
  if (const json* c = r.find("backgroundColor")) w.background_color = color(r, "backgroundColor", *c);
  r.finish();
  return w;
}

casement::SecurityConfig security(Reader&& r) {
  casement::SecurityConfig s;
  s.csp = r.text("csp");
  s.dev_csp = r.text("devCsp");
  r.flag("freezePrototype", s.freeze_prototype);
  r.flag("exemptFromCspChanges", s.exempt_from_csp_changes);
  {
    Reader files = r.object("localFileProtocol", empty_object());
    files.flag("enabled", s.local_file_protocol.enabled);
    s.local_file_protocol.allowed_paths =
        files.texts("allowedPaths").value_or(std::vector<std::string>{});
    files.finish();
  }
  if (auto pattern = r.text("pattern")) {
    if (*pattern == "plain") s.pattern = casement::BridgePattern::plain;
    else if (*pattern == "isolated") s.pattern = casement::BridgePattern::isolated;
    else r.error(r.at("pattern"), "must be \"plain\" or \"isolated\"");
  }
  s.capabilities = r.texts("capabilities").value_or(std::vector<std::string>{});
  if (const json* headers = r.find("headers")) {
    if (!headers->is_object()) r.error(r.at("headers"), "must be an object of strings");
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) r.error(r.at("headers." + name), "must be a string");
      out.emplace(name, value.get<std::string>());
    }
    s.headers = std::move(out);
  }
  r.finish();
  return s;
}

}  // namespace

ConfigDocument parse_config(const json& document, const std::filesystem::path& file) {
  ConfigDocument out;
  Reader root(document, "", file);
  auto& c = out.config;
  c.product_name = root.text("productName");
  c.version = root.text("version");
  if (c.version && !casement::parse_semver(*c.version))
    root.error("version", "is not a semantic version: \"" + *c.version + "\"");
  c.identifier = root.required_text("identifier");
  c.main_binary_name = root.text("mainBinaryName");
  c.schema = root.text("$schema");
  {
    Reader app = root.object("app", empty_object());
    if (const json* windows = app.find("windows")) {
      if (!windows->is_array()) app.error("app.windows", "must be an array");
      std::set<std::string> labels;
      for (size_t i = 0; i < windows->size(); ++i) {
        auto w = window((*windows)[i], "app.windows[" + std::to_string(i) + "]", file);
        if (!labels.insert(w.label).second)
          app.error("app.windows", "holds the label \"" + w.label + "\" twice");
        c.app.windows.push_back(std::move(w));
      }
    }
    c.app.security = security(app.object("security", empty_object()));
    app.flag("globalScriptInterface", c.app.global_script_interface);
    app.flag("privateDesktopApi", c.app.private_desktop_api);
    app.flag("identifierAsAppId", c.app.identifier_as_app_id);
    app.finish();
  }
  {
    Reader build = root.object("build", empty_object());
    if (auto source = build.text("frontendSource")) {
      const bool address = casement::parse_url(*source).has_value();
      c.build.frontend_source = casement::FrontendSource{
          address ? casement::FrontendSource::Kind::address
                  : casement::FrontendSource::Kind::directory,
          *source};
    }
    c.build.dev_url = build.text("devUrl");
    c.build.runner = build.text("runner");
    c.build.features = build.texts("features");
    c.build.before_dev_command = build.text("beforeDevCommand");
    c.build.before_build_command = build.text("beforeBuildCommand");
    c.build.before_bundle_command = build.text("beforeBundleCommand");
    build.finish();
  }
  {
    Reader packaging = root.object("packaging", empty_object());
    c.packaging.icons = packaging.texts("icons").value_or(std::vector<std::string>{});
    out.window_icon = packaging.text("windowIcon");
    packaging.finish();
  }
  if (const json* plugins = root.find("plugins")) {
    if (!plugins->is_object()) root.error("plugins", "must be an object");
    for (const auto& [name, settings] : plugins->items()) c.plugins.emplace(name, settings);
  }
  {
    Reader package = root.object("package", empty_object());
    out.package_authors = package.required_text("authors");
    out.package_description = package.required_text("description");
    out.package_name = package.required_text("name");
    package.finish();
  }
  root.finish();
  return out;
}

casement::PackageInfo package_info(const ConfigDocument& document) {
  const auto& c = document.config;
  casement::PackageInfo info;
  info.name = c.product_name.value_or(document.package_name);
  info.version = casement::parse_semver(c.version.value_or("0.0.0")).value_or(casement::SemVer{});
  info.authors = document.package_authors;
  info.description = document.package_description;
  info.package_name = document.package_name;
  return info;
}

}  // namespace contextgen
