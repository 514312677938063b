#include "policy_emit.hpp"

#include "capability_doc.hpp"
#include "catalogue_doc.hpp"
#include "cpp_text.hpp"

#include <cstdio>

namespace contextgen {
namespace {

using nlohmann::json;

// A literal where the text holds no NUL (it converts where a std::string is wanted).
std::string str(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return cpp_string(text);
  return "std::string(" + cpp_string_view(text) + ")";
}

std::string strings(const std::vector<std::string>& values) {
  std::string out = "std::vector<std::string>{";
  for (const auto& v : values) out += str(v) + ", ";
  return out + "}";
}

std::string opt_str(const std::optional<std::string>& value) {
  return value ? "std::optional<std::string>(" + str(*value) + ")" : "std::nullopt";
}

// A C++ expression that constructs the value; nothing is parsed at run time.
std::string json_value(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "nlohmann::json(nullptr)";
    case json::value_t::boolean: return value.get<bool>() ? "nlohmann::json(true)" : "nlohmann::json(false)";
    case json::value_t::number_unsigned:
      return "nlohmann::json(std::uint64_t{" + std::to_string(value.get<std::uint64_t>()) + "ULL})";
    case json::value_t::number_integer: {
      const auto n = value.get<std::int64_t>();
      // Written as -(m) - 1 so that the smallest value needs no literal it cannot have.
      return n < 0 ? "nlohmann::json(std::int64_t{-" + std::to_string(-(n + 1)) + "LL - 1})"
                   : "nlohmann::json(std::int64_t{" + std::to_string(n) + "LL})";
    }
    case json::value_t::number_float: {
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", value.get<double>());
      return std::string("nlohmann::json(double(") + text + "))";
    }
    case json::value_t::string:
      return "nlohmann::json(std::string(" + str(value.get_ref<const std::string&>()) + "))";
    case json::value_t::array: {
      std::string out = "nlohmann::json::array({";
      for (const auto& item : value) out += json_value(item) + ", ";
      return out + "})";
    }
    case json::value_t::object: {
      std::string out = "nlohmann::json::object({";
      for (const auto& [key, item] : value.items()) out += "{std::string(" + str(key) + "), " + json_value(item) + "}, ";
      return out + "})";
    }
    case json::value_t::binary:
    case json::value_t::discarded: break;
  }
  return "nlohmann::json()";
}

std::string json_list(const std::vector<json>& values) {
  std::string out = "std::vector<nlohmann::json>{";
  for (const auto& v : values) out += json_value(v) + ", ";
  return out + "}";
}

std::string opt_json_list(const std::optional<std::vector<json>>& values) {
  return values ? "std::optional<std::vector<nlohmann::json>>(" + json_list(*values) + ")"
                : "std::nullopt";
}

std::string permission_set(const casement::PermissionSet& set) {
  return "casement::PermissionSet{" + str(set.identifier) + ", " + str(set.description) + ", " +
         strings(set.members) + "}";
}

std::string permission(const casement::Permission& p) {
  std::string out = "casement::Permission{" + str(p.identifier) + ", " + opt_str(p.description) +
                    ", " + strings(p.allow) + ", " + strings(p.deny) + ", " +
                    opt_json_list(p.scope_allow) + ", " + opt_json_list(p.scope_deny) + ", ";
  out += p.platforms ? "std::optional<std::vector<std::string>>(" + strings(*p.platforms) + ")"
                     : "std::nullopt";
  out += ", ";
  out += p.version ? "std::optional<std::uint64_t>(" + std::to_string(*p.version) + "ULL)"
                   : "std::nullopt";
  return out + "}";
}

// Patterns are compiled afresh, once per entry, when the policy is built.
std::string globs(const std::vector<casement::Glob>& patterns) {
  std::string out = "policy_globs({";
  for (const auto& p : patterns) out += str(p.pattern()) + ", ";
  return out + "})";
}

std::string grant_entry(const casement::GrantEntry& e) {
  std::string out = "casement::GrantEntry{";
  out += e.remote_url ? "casement::compile_glob(" + cpp_string_view(e.remote_url->pattern()) + ")"
                      : "std::nullopt";
  out += ", " + globs(e.windows) + ", " + globs(e.webviews) + ", ";
  out += e.scope ? "casement::ScopeRef{" + std::to_string(*e.scope) + "ULL}" : "std::nullopt";
  return out + "}";
}

std::string scope(const casement::Scope& s) {
  return "casement::Scope{" + json_list(s.allow) + ", " + json_list(s.deny) + "}";
}

void emit_table(std::string& d, const char* table, const casement::GrantTable& rows) {
  for (const auto& [name, entries] : rows) {
    d += "  {\n    auto& row = p." + std::string(table) + ".emplace_hint(p." + table + ".end(), " +
         str(name) + ", std::vector<casement::GrantEntry>{})->second;\n";
    for (const auto& entry : entries) d += "    row.push_back(" + grant_entry(entry) + ");\n";
    d += "  }\n";
  }
}

std::string emit(const casement::Policy& policy) {
  std::string d =
      "std::vector<casement::Glob> policy_globs(std::initializer_list<std::string_view> patterns) {\n"
      "  std::vector<casement::Glob> out;\n"
      "  for (auto pattern : patterns) out.push_back(casement::compile_glob(pattern));\n"
      "  return out;\n"
      "}\n\n"
      "casement::Policy build_policy() {\n"
      "  casement::Policy p;\n";
  // Everything goes in in key order, so each insertion lands at the end.
  for (const auto& [key, entry] : policy.catalogue) {
    d += "  {\n    auto& e = p.catalogue.emplace_hint(p.catalogue.end(), " + str(key) +
         ", casement::PluginEntry{})->second;\n";
    if (entry.default_set) d += "    e.default_set = " + permission_set(*entry.default_set) + ";\n";
    for (const auto& [id, p] : entry.permissions)
      d += "    e.permissions.emplace_hint(e.permissions.end(), " + str(id) + ", " + permission(p) + ");\n";
    for (const auto& [id, set] : entry.sets)
      d += "    e.sets.emplace_hint(e.sets.end(), " + str(id) + ", " + permission_set(set) + ");\n";
    if (entry.scope_schema) d += "    e.scope_schema = " + json_value(*entry.scope_schema) + ";\n";
    d += "  }\n";
  }
  emit_table(d, "grants", policy.grants);
  emit_table(d, "denials", policy.denials);
  for (const auto& [ref, s] : policy.command_scopes)
    d += "  p.command_scopes.emplace_hint(p.command_scopes.end(), casement::ScopeRef{" +
         std::to_string(ref) + "ULL}, " + scope(s) + ");\n";
  for (const auto& [group, s] : policy.plugin_scopes)
    d += "  p.plugin_scopes.emplace_hint(p.plugin_scopes.end(), " + str(group) + ", " + scope(s) + ");\n";
  return d + "  return p;\n}\n";
}

}  // namespace

Section policy_section(const std::filesystem::path& capabilities_dir,
                       const std::filesystem::path& permissions_dir, Inputs& inputs) {
  auto catalogue = read_catalogue(permissions_dir, inputs);
  const auto policy = resolve_policy(capabilities_dir, std::move(catalogue), inputs);
  return {{"<casement/glob.hpp>", "<casement/policy.hpp>", "<cstdint>", "<initializer_list>",
           "<nlohmann/json.hpp>", "<optional>", "<string>", "<string_view>", "<vector>"},
          emit(policy),
          "build_policy()"};
}

}  // namespace contextgen
