#include "config_emit.hpp"

#include "cpp_text.hpp"

#include <cstdio>
#include <string_view>

namespace contextgen {
namespace {

std::string str(std::string_view text) { return "std::string(" + cpp_string_view(text) + ")"; }

std::string num(double value) {
  char out[64];
  std::snprintf(out, sizeof out, "%.17g", value);
  return out;
}

std::string boolean(bool value) { return value ? "true" : "false"; }

std::string opt_str(const std::optional<std::string>& value) {
  return value ? "std::optional<std::string>(" + str(*value) + ")" : "std::nullopt";
}
std::string opt_num(const std::optional<double>& value) {
  return value ? "std::optional<double>(" + num(*value) + ")" : "std::nullopt";
}
std::string strings(const std::vector<std::string>& values) {
  std::string out = "std::vector<std::string>{";
  for (const auto& v : values) out += str(v) + ", ";
  return out + "}";
}
std::string color(const casement::Color& c) {
  return "casement::Color{" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
         std::to_string(c.b) + ", " + std::to_string(c.a) + "}";
}
std::string opt_color(const std::optional<casement::Color>& c) {
  return c ? "std::optional<casement::Color>(" + color(*c) + ")" : "std::nullopt";
}

std::string url(const casement::WindowUrl& url) {
  using Kind = casement::WindowUrl::Kind;
  switch (url.kind) {
    case Kind::app:
      return "casement::WindowUrl{casement::WindowUrl::Kind::app, " + str(url.value) + "}";
    case Kind::external:
    case Kind::custom_protocol: {
      const char* kind = url.kind == Kind::external ? "external" : "custom_protocol";
      return std::string("casement::WindowUrl{casement::WindowUrl::Kind::") + kind +
             ", casement::expect_parsed(casement::parse_url(" + cpp_string_view(url.value) +
             "), \"window address\", " + cpp_string_view(url.value) + ").text}";
    }
  }
  return {};
}

std::string window(const casement::WindowConfig& w) {
  std::string o = "[] {\n    casement::WindowConfig w;\n";
  auto set = [&o](std::string_view member, const std::string& value) {
    o += "    w.";
    o += member;
    o += " = " + value + ";\n";
  };
  set("label", str(w.label));
  set("create", boolean(w.create));
  set("url", url(w.url));
  set("user_agent", opt_str(w.user_agent));
  set("drag_drop_enabled", boolean(w.drag_drop_enabled));
  set("center", boolean(w.center));
  set("x", opt_num(w.x));
  set("y", opt_num(w.y));
  set("width", num(w.width));
  set("height", num(w.height));
  set("min_width", opt_num(w.min_width));
  set("min_height", opt_num(w.min_height));
  set("max_width", opt_num(w.max_width));
  set("max_height", opt_num(w.max_height));
  set("resizable", boolean(w.resizable));
  set("maximizable", boolean(w.maximizable));
  set("minimizable", boolean(w.minimizable));
  set("closable", boolean(w.closable));
  set("title", str(w.title));
  set("fullscreen", boolean(w.fullscreen));
  set("focus", boolean(w.focus));
  set("transparent", boolean(w.transparent));
  set("maximized", boolean(w.maximized));
  set("visible", boolean(w.visible));
  set("decorations", boolean(w.decorations));
  set("always_on_bottom", boolean(w.always_on_bottom));
  set("always_on_top", boolean(w.always_on_top));
  set("visible_on_all_workspaces", boolean(w.visible_on_all_workspaces));
  set("content_protected", boolean(w.content_protected));
  set("skip_taskbar", boolean(w.skip_taskbar));
  set("window_classname", opt_str(w.window_classname));
  if (w.theme)
    set("theme", w.theme == casement::Theme::dark ? "casement::Theme::dark" : "casement::Theme::light");
  const char* styles[] = {"visible", "transparent", "overlay"};
  set("title_bar_style",
      std::string("casement::TitleBarStyle::") + styles[static_cast<int>(w.title_bar_style)]);
  set("hidden_title", boolean(w.hidden_title));
  set("accept_first_mouse", boolean(w.accept_first_mouse));
  set("tabbing_identifier", opt_str(w.tabbing_identifier));
  set("additional_browser_args", opt_str(w.additional_browser_args));
  set("shadow", boolean(w.shadow));
  if (w.window_effects) {
    const auto& e = *w.window_effects;
    set("window_effects", "casement::WindowEffects{" + strings(e.effects) + ", " + opt_str(e.state) +
                              ", " + opt_num(e.radius) + ", " + opt_color(e.color) + "}");
  }
  set("incognito", boolean(w.incognito));
  set("parent", opt_str(w.parent));
  set("proxy_url", opt_str(w.proxy_url));
  set("zoom_hotkeys_enabled", boolean(w.zoom_hotkeys_enabled));
  set("browser_extensions_enabled", boolean(w.browser_extensions_enabled));
  set("use_https_scheme", boolean(w.use_https_scheme));
  if (w.devtools) set("devtools", std::string("std::optional<bool>(") + boolean(*w.devtools) + ")");
  set("background_color", opt_color(w.background_color));
  return o + "    return w;\n  }()";
}

std::string security(const casement::SecurityConfig& s) {
  std::string o = "[] {\n    casement::SecurityConfig s;\n";
  o += "    s.csp = " + opt_str(s.csp) + ";\n";
  o += "    s.dev_csp = " + opt_str(s.dev_csp) + ";\n";
  o += "    s.freeze_prototype = " + boolean(s.freeze_prototype) + ";\n";
  o += "    s.exempt_from_csp_changes = " + boolean(s.exempt_from_csp_changes) + ";\n";
  o += "    s.local_file_protocol = casement::LocalFileProtocol{" +
       boolean(s.local_file_protocol.enabled) + ", " +
       strings(s.local_file_protocol.allowed_paths) + "};\n";
  o += std::string("    s.pattern = casement::BridgePattern::") +
       (s.pattern == casement::BridgePattern::plain ? "plain" : "isolated") + ";\n";
  o += "    s.capabilities = " + strings(s.capabilities) + ";\n";
  if (s.headers) {
    o += "    s.headers = std::map<std::string, std::string>{";
    for (const auto& [name, value] : *s.headers) o += "{" + str(name) + ", " + str(value) + "}, ";
    o += "};\n";
  }
  return o + "    return s;\n  }()";
}

}  // namespace

Section config_section(const ConfigDocument& document) {
  const auto& c = document.config;
  Section section;
  section.includes = {"<casement/config.hpp>", "<casement/failure.hpp>", "<casement/url.hpp>",
                      "<nlohmann/json.hpp>"};
  std::string& d = section.definitions;
  d += "casement::Config build_config() {\n  casement::Config c;\n";
  d += "  c.product_name = " + opt_str(c.product_name) + ";\n";
  d += "  c.version = " + opt_str(c.version) + ";\n";
  d += "  c.identifier = " + str(c.identifier) + ";\n";
  d += "  c.main_binary_name = " + opt_str(c.main_binary_name) + ";\n";
  d += "  c.schema = " + opt_str(c.schema) + ";\n";
  for (const auto& w : c.app.windows) d += "  c.app.windows.push_back(" + window(w) + ");\n";
  d += "  c.app.security = " + security(c.app.security) + ";\n";
  d += "  c.app.global_script_interface = " + boolean(c.app.global_script_interface) + ";\n";
  d += "  c.app.private_desktop_api = " + boolean(c.app.private_desktop_api) + ";\n";
  d += "  c.app.identifier_as_app_id = " + boolean(c.app.identifier_as_app_id) + ";\n";
  if (const auto& source = c.build.frontend_source) {
    d += std::string("  c.build.frontend_source = casement::FrontendSource{casement::FrontendSource::Kind::") +
         (source->kind == casement::FrontendSource::Kind::directory ? "directory" : "address") +
         ", " + str(source->value) + "};\n";
  }
  d += "  c.build.dev_url = " + opt_str(c.build.dev_url) + ";\n";
  d += "  c.build.runner = " + opt_str(c.build.runner) + ";\n";
  if (c.build.features)
    d += "  c.build.features = " + strings(*c.build.features) + ";\n";
  d += "  c.build.before_dev_command = " + opt_str(c.build.before_dev_command) + ";\n";
  d += "  c.build.before_build_command = " + opt_str(c.build.before_build_command) + ";\n";
  d += "  c.build.before_bundle_command = " + opt_str(c.build.before_bundle_command) + ";\n";
  d += "  c.packaging.icons = " + strings(c.packaging.icons) + ";\n";
  for (const auto& [name, settings] : c.plugins)
    d += "  c.plugins.emplace(" + str(name) + ", nlohmann::json::parse(" +
         cpp_string_view(settings.dump()) + "));\n";
  d += "  return c;\n}\n";
  section.expression = "build_config()";
  return section;
}

Section package_section(const ConfigDocument& document) {
  const auto info = package_info(document);
  const auto version = document.config.version.value_or("0.0.0");
  Section section;
  section.includes = {"<casement/context.hpp>", "<casement/failure.hpp>", "<casement/semver.hpp>"};
  section.definitions =
      "casement::PackageInfo build_package_info() {\n"
      "  casement::PackageInfo p;\n"
      "  p.name = " + str(info.name) + ";\n" +
      "  p.version = casement::expect_parsed(casement::parse_semver(" + cpp_string_view(version) +
      "), \"version\", " + cpp_string_view(version) + ");\n" +
      "  p.authors = " + str(info.authors) + ";\n" +
      "  p.description = " + str(info.description) + ";\n" +
      "  p.package_name = " + str(info.package_name) + ";\n" +
      "  return p;\n}\n";
  section.expression = "build_package_info()";
  return section;
}

}  // namespace contextgen
