/*
 * Writes the C++ text of two functions, build_config() and build_package_info(), which rebuild the
 * parsed configuration when they run. Each Section carries the includes the text needs, the
 * function's definition and the call expression that yields the value. Document text goes through
 * cpp_value, cpp_string_view or window_expression and is not pasted in raw. Field names inside the
 * string literals must match the casement types, and a mismatch shows up only when the generated
 * source is compiled.
 */
#include "config_emit.hpp"

#include "cpp_text.hpp"
#include "cpp_values.hpp"
#include "window_fields.hpp"


namespace contextgen {
namespace {

// Produces a lambda that is called on the spot, so the whole block is one expression that can
// stand on the right of an assignment and its local s stays out of build_config().
std::string security(const casement::SecurityConfig& s) {
  std::string o = "[] {\n    casement::SecurityConfig s;\n";
  o += "    s.csp = " + cpp_value(s.csp) + ";\n";
  o += "    s.dev_csp = " + cpp_value(s.dev_csp) + ";\n";
  o += "    s.freeze_prototype = " + cpp_value(s.freeze_prototype) + ";\n";
  o += "    s.exempt_from_csp_changes = " + cpp_value(s.exempt_from_csp_changes) + ";\n";
  // The braces fill LocalFileProtocol by position, so enabled must stay ahead of the path list.
  o += "    s.local_file_protocol = casement::LocalFileProtocol{" +
       cpp_value(s.local_file_protocol.enabled) + ", " +
       cpp_value(s.local_file_protocol.allowed_paths) + "};\n";
  o += std::string("    s.pattern = casement::BridgePattern::") +
       (s.pattern == casement::BridgePattern::plain ? "plain" : "isolated") + ";\n";
  o += "    s.capabilities = " + cpp_value(s.capabilities) + ";\n";
  // Unset headers emit no line, while an empty map emits an empty one. The comma after the last
  // pair is valid in a braced list.
  if (s.headers) {
    o += "    s.headers = std::map<std::string, std::string>{";
    for (const auto& [name, value] : *s.headers) o += "{" + cpp_value(name) + ", " + cpp_value(value) + "}, ";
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
  d += "  c.product_name = " + cpp_value(c.product_name) + ";\n";
  d += "  c.version = " + cpp_value(c.version) + ";\n";
  d += "  c.identifier = " + cpp_value(c.identifier) + ";\n";
  d += "  c.main_binary_name = " + cpp_value(c.main_binary_name) + ";\n";
  d += "  c.schema = " + cpp_value(c.schema) + ";\n";
  for (const auto& w : c.app.windows) d += "  c.app.windows.push_back(" + window_expression(w) + ");\n";
  d += "  c.app.security = " + security(c.app.security) + ";\n";
  d += "  c.app.global_script_interface = " + cpp_value(c.app.global_script_interface) + ";\n";
  d += "  c.app.private_desktop_api = " + cpp_value(c.app.private_desktop_api) + ";\n";
  d += "  c.app.identifier_as_app_id = " + cpp_value(c.app.identifier_as_app_id) + ";\n";
  // No assignment is written when the source is unset, so the field keeps its default in the
  // rebuilt record.
  if (const auto& source = c.build.frontend_source) {
    d += std::string("  c.build.frontend_source = casement::FrontendSource{casement::FrontendSource::Kind::") +
         (source->kind == casement::FrontendSource::Kind::directory ? "directory" : "address") +
         ", " + cpp_value(source->value) + "};\n";
  }
  d += "  c.build.dev_url = " + cpp_value(c.build.dev_url) + ";\n";
  d += "  c.build.runner = " + cpp_value(c.build.runner) + ";\n";
  if (c.build.features)
    d += "  c.build.features = " + cpp_value(*c.build.features) + ";\n";
  d += "  c.build.before_dev_command = " + cpp_value(c.build.before_dev_command) + ";\n";
  d += "  c.build.before_build_command = " + cpp_value(c.build.before_build_command) + ";\n";
  d += "  c.build.before_bundle_command = " + cpp_value(c.build.before_bundle_command) + ";\n";
  d += "  c.packaging.icons = " + cpp_value(c.packaging.icons) + ";\n";
  // Settings travel as JSON text inside a string literal and are parsed again when build_config()
  // runs, since their shape is not known here.
  for (const auto& [name, settings] : c.plugins)
    d += "  c.plugins.emplace(" + cpp_value(name) + ", nlohmann::json::parse(" +
         cpp_string_view(settings.dump()) + "));\n";
  d += "  return c;\n}\n";
  section.expression = "build_config()";
  return section;
}

Section package_section(const ConfigDocument& document) {
  const auto info = package_info(document);
  // The generated code parses the version itself, so it needs the text and not info.version. The
  // fallback must stay the same as in package_info, or the two would disagree for a document
  // without a version.
  const auto version = document.config.version.value_or("0.0.0");
  Section section;
  section.includes = {"<casement/context.hpp>", "<casement/failure.hpp>", "<casement/semver.hpp>"};
  // The version text is written twice: once to be parsed, and once as an argument of expect_parsed
  // beside the field name.
  section.definitions =
      "casement::PackageInfo build_package_info() {\n"
      "  casement::PackageInfo p;\n"
      "  p.name = " + cpp_value(info.name) + ";\n" +
      "  p.version = casement::expect_parsed(casement::parse_semver(" + cpp_string_view(version) +
      "), \"version\", " + cpp_string_view(version) + ");\n" +
      "  p.authors = " + cpp_value(info.authors) + ";\n" +
      "  p.description = " + cpp_value(info.description) + ";\n" +
      "  p.package_name = " + cpp_value(info.package_name) + ";\n" +
      "  return p;\n}\n";
  section.expression = "build_package_info()";
  return section;
}

}  // namespace contextgen
