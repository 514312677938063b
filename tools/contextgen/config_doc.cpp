/*
 * Turns the configuration document into a casement::Config and the few values kept beside it.
 * parse_config opens a DocReader for each nested object, reads the known keys and then calls
 * finish() on it. Security settings the shell does not act on are still read in full, and are
 * refused when they would change something. package_info runs afterwards on the parsed result and
 * fills in the fallbacks for name and version.
 */
#include "config_doc.hpp"

#include "build_error.hpp"
#include "doc_reader.hpp"
#include "unsupported_setting.hpp"
#include "window_fields.hpp"

#include <casement/semver.hpp>
#include <casement/url.hpp>

#include <set>

namespace contextgen {
namespace {

using nlohmann::json;

casement::SecurityConfig security(DocReader r) {
  casement::SecurityConfig s;
  s.csp = r.text("csp");
  s.dev_csp = r.text("devCsp");
  assign(r.flag("freezePrototype"), s.freeze_prototype);
  assign(r.flag("exemptFromCspChanges"), s.exempt_from_csp_changes);
  {
    DocReader files = r.object("localFileProtocol");
    assign(files.flag("enabled"), s.local_file_protocol.enabled);
    s.local_file_protocol.allowed_paths =
        files.texts("allowedPaths").value_or(std::vector<std::string>{});
    files.finish();
  }
  // An absent pattern keeps the default of SecurityConfig; any other text than the two names is an
  // error.
  if (auto pattern = r.text("pattern")) {
    if (*pattern == "plain") s.pattern = casement::BridgePattern::plain;
    else if (*pattern == "isolated") s.pattern = casement::BridgePattern::isolated;
    else r.error(r.at("pattern"), "must be \"plain\" or \"isolated\"");
  }
  s.capabilities = r.texts("capabilities").value_or(std::vector<std::string>{});
  // An absent "headers" leaves the field unset, while {} stores an empty map. Both pass the check
  // below, which objects only to a map with entries.
  if (const json* headers = r.find("headers")) {
    if (!headers->is_object()) r.error(r.at("headers"), "must be an object of strings");
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) r.error(r.at("headers." + name), "must be a string");
      out.emplace(name, value.get<std::string>());
    }
    s.headers = std::move(out);
  }
  // Runs before the support check, so an unknown key is reported ahead of an unsupported setting.
  r.finish();

  // Left at their defaults these change nothing.
  const UnsupportedSetting unsupported[] = {
      {s.freeze_prototype, "freezePrototype", "page prototypes are left as the engine makes them"},
      {s.pattern == casement::BridgePattern::isolated, "pattern",
       "calls reach the bridge directly, with no isolation frame"},
      {s.headers && !s.headers->empty(), "headers",
       "local pages are answered with the shell's own headers only"},
      {s.dev_csp && !s.dev_csp->empty(), "devCsp", "there is no development server mode"},
      {!s.capabilities.empty(), "capabilities",
       "the policy is built from the capability documents, not from names in the record"},
      {s.local_file_protocol.enabled, "localFileProtocol.enabled", "pages never read the local disk"},
      {!s.local_file_protocol.allowed_paths.empty(), "localFileProtocol.allowedPaths",
       "pages never read the local disk"},
  };
  // The first setting that is on ends the run: with both freezePrototype and headers set, only
  // freezePrototype is reported.
  for (const auto& setting : unsupported)
    if (setting.on)
      r.error(r.at(setting.key), std::string("is not supported by this shell: ") + setting.reason);
  return s;
}

}  // namespace

ConfigDocument parse_config(const json& document, const std::filesystem::path& file) {
  ConfigDocument out;
  DocReader root(document, "", file);
  auto& c = out.config;
  c.product_name = root.text("productName");
  c.version = root.text("version");
  // The version is only checked here and stays text in the record; package_info and the generated
  // code each parse it again.
  if (c.version && !casement::parse_semver(*c.version))
    root.error("version", "is not a semantic version: \"" + *c.version + "\"");
  c.identifier = root.required_text("identifier");
  c.main_binary_name = root.text("mainBinaryName");
  c.schema = root.text("$schema");
  {
    DocReader app = root.object("app");
    if (const json* windows = app.find("windows")) {
      if (!windows->is_array()) app.error("app.windows", "must be a list");
      std::set<std::string> labels;
      for (size_t i = 0; i < windows->size(); ++i) {
        auto w = read_window(DocReader((*windows)[i], "app.windows[" + std::to_string(i) + "]", file));
        // The label is copied into the set, and this must happen before the window is moved into
        // the record.
        if (!labels.insert(w.label).second)
          app.error("app.windows", "holds the label \"" + w.label + "\" twice");
        c.app.windows.push_back(std::move(w));
      }
    }
    c.app.security = security(app.object("security"));
    assign(app.flag("globalScriptInterface"), c.app.global_script_interface);
    assign(app.flag("privateDesktopApi"), c.app.private_desktop_api);
    assign(app.flag("identifierAsAppId"), c.app.identifier_as_app_id);
    app.finish();
  }
  {
    DocReader build = root.object("build");
    if (auto source = build.text("frontendSource")) {
      // parse_url alone decides the kind: text it accepts is an address, and all other text
      // becomes a directory. The original text is kept as the value either way, and nothing here
      // checks that the directory exists.
      const bool address = casement::parse_url(*source).has_value();
      c.build.frontend_source = casement::FrontendSource{
          address ? casement::FrontendSource::Kind::address
                  : casement::FrontendSource::Kind::directory,
          *source};
    }
    c.build.dev_url = build.text("devUrl");
    c.build.runner = build.text("runner");
    // Kept optional, unlike the icons below, so that an unset list and an empty one stay distinct
    // for config_section.
    c.build.features = build.texts("features");
    c.build.before_dev_command = build.text("beforeDevCommand");
    c.build.before_build_command = build.text("beforeBuildCommand");
    c.build.before_bundle_command = build.text("beforeBundleCommand");
    build.finish();
  }
  {
    DocReader packaging = root.object("packaging");
    c.packaging.icons = packaging.texts("icons").value_or(std::vector<std::string>{});
    out.window_icon = packaging.text("windowIcon");
    packaging.finish();
  }
  if (const json* plugins = root.find("plugins")) {
    if (!plugins->is_object()) root.error("plugins", "must be an object");
    // Plugin settings are stored as raw JSON of whatever type, with no check of their content.
    for (const auto& [name, settings] : plugins->items()) c.plugins.emplace(name, settings);
  }
  {
    DocReader package = root.object("package");
    out.package_authors = package.required_text("authors");
    out.package_description = package.required_text("description");
    out.package_name = package.required_text("name");
    package.finish();
  }
  // Has to follow the last read from root, because a key not asked for by then counts as unknown.
  root.finish();
  return out;
}

// With no productName the package name serves as the display name too, while package_name holds
// the package's own name in both cases.
casement::PackageInfo package_info(const ConfigDocument& document) {
  const auto& c = document.config;
  casement::PackageInfo info;
  info.name = c.product_name.value_or(document.package_name);
  // A missing version becomes 0.0.0. The second fallback matters only for a document that did not
  // come from parse_config, which has already refused text that does not parse.
  info.version = casement::parse_semver(c.version.value_or("0.0.0")).value_or(casement::SemVer{});
  info.authors = document.package_authors;
  info.description = document.package_description;
  info.package_name = document.package_name;
  return info;
}

}  // namespace contextgen
