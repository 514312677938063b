/*
 * Flattens the resolved policy into constant C++ arrays and an expression that hands them to
 * policy_from_tables. policy_section reads and resolves the inputs; a TableWriter then copies the
 * policy into vectors in its constructor and prints them in definitions(). Rows refer to each
 * other by position, and the field holding a Run decides which table it points into: a text's Run
 * covers characters of the pool, a list's Run covers rows of lists_, which are themselves Runs
 * into the pool. Tables only grow at the end, so positions already handed out stay right.
 */
#include "policy_emit.hpp"

#include "capability_doc.hpp"
#include "catalogue_doc.hpp"
#include "cpp_text.hpp"

#include <casement/policy_tables.hpp>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>

namespace contextgen {
namespace {

namespace tables = casement::tables;
using nlohmann::json;
using tables::Run;

std::uint32_t index(std::size_t n) {
  // 4294967295 still fits; one more throws instead of wrapping round to 0 and pointing at the
  // wrong row.
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("policy tables too large");
  return static_cast<std::uint32_t>(n);
}

// The initialiser of each kind of row, as the generated source writes it.
std::string row(Run r) { return "{" + std::to_string(r.first) + ", " + std::to_string(r.count) + "}"; }
// Naming the type makes the braces build the Run and not the optional around it: {3, 5} is written
// as Run{3, 5}.
std::string row(const std::optional<Run>& r) { return r ? "Run" + row(*r) : "std::nullopt"; }
std::string row(const std::optional<std::uint64_t>& n) {
  return n ? std::to_string(*n) + "ULL" : "std::nullopt";
}
std::string row(const std::optional<tables::JsonRef>& r) {
  return r ? std::to_string(*r) : "std::nullopt";
}
std::string row(const tables::JsonNode& n) {
  // Indexed by the numeric value of JsonKind, so the names must stand in the enum's order.
  static constexpr const char* kinds[] = {"null",   "boolean", "integer", "unsigned_integer",
                                          "number", "string",  "array",   "object"};
  return "{JsonKind::" + std::string(kinds[static_cast<int>(n.kind)]) + ", " + row(n.items) + ", " +
         std::to_string(n.bits) + "ULL}";
}
// The generated initialisers are positional, so here and in the overloads below the parts must
// follow the struct's field order.
std::string row(const tables::Set& s) {
  return "{" + row(s.identifier) + ", " + row(s.description) + ", " + row(s.members) + "}";
}
std::string row(const tables::Permission& p) {
  return "{" + row(p.identifier) + ", " + row(p.description) + ", " + row(p.allow) + ", " +
         row(p.deny) + ", " + row(p.scope_allow) + ", " + row(p.scope_deny) + ", " +
         row(p.platforms) + ", " + row(p.version) + "}";
}
std::string row(const tables::Entry& e) {
  return "{" + row(e.key) + ", " + (e.default_set ? "Set" + row(*e.default_set) : "std::nullopt") +
         ", " + row(e.permissions) + ", " + row(e.sets) + ", " + row(e.scope_schema) + "}";
}
std::string row(const tables::Grant& g) {
  return "{" + row(g.remote_url) + ", " + row(g.windows) + ", " + row(g.webviews) + ", " +
         row(g.scope) + "}";
}
std::string row(const tables::Command& c) { return "{" + row(c.name) + ", " + row(c.entries) + "}"; }
std::string row(const tables::Scope& s) {
  return "{" + std::to_string(s.allow) + ", " + std::to_string(s.deny) + "}";
}
std::string row(const tables::CommandScope& s) {
  return "{" + std::to_string(s.ref) + "ULL, " + row(s.scope) + "}";
}
std::string row(const tables::GroupScope& s) { return "{" + row(s.group) + ", " + row(s.scope) + "}"; }

// The rows as a named array, or an empty span where there are none (an array cannot be empty).
template <class Row>
std::string table(std::string& out, const std::string& name, const std::string& type,
                  const std::vector<Row>& rows) {
  if (rows.empty()) return "{}";
  out += "constexpr " + type + " " + name + "[] = {\n";
  for (const auto& r : rows) out += "    " + row(r) + ",\n";
  out += "};\n\n";
  return name;
}

// The map keys the tables leave out, since the catalogue reader makes them the rows' identifiers.
template <class Row>
void check_key(const std::string& key, const Row& row) {
  // Only the identifier is written, so a differing key would be lost without trace; it stops the
  // build instead.
  if (key != row.identifier) throw std::logic_error("policy key \"" + key + "\" is not its row's identifier");
}

// The policy as the constant tables of casement/policy_tables.hpp: texts go into one pool (a text
// already there, even inside another, is shared), lists into one array (equal lists shared) and
// JSON values into one array of nodes.
// Rows are built in braces, so the pool fills in the order the fields are written.
class TableWriter {
public:
  // Copies what it needs, so the policy may go once this returns. Grants come before denials and
  // both fill grant_entries_: after three grant entries in all, the first denial's Run starts at
  // 3.
  explicit TableWriter(const casement::Policy& policy) {
    for (const auto& [key, entry] : policy.catalogue) add_entry(key, entry);
    add_commands(grants_, policy.grants);
    add_commands(denials_, policy.denials);
    for (const auto& [ref, scope] : policy.command_scopes)
      command_scopes_.push_back({ref, scope_row(scope)});
    for (const auto& [group, scope] : policy.plugin_scopes)
      plugin_scopes_.push_back({text(group), scope_row(scope)});
  }

  // Definitions for the generated source's anonymous namespace: `policy_data::tables`.
  std::string definitions() const {
    std::string d = "namespace policy_data {\n\nusing namespace casement::tables;\n\n";
    d += "constexpr char text[] =";
    // Adjacent literals are joined by the compiler: a pool of 200 bytes is written as pieces of
    // 96, 96 and 8.
    for (std::size_t at = 0; at < text_.size(); at += 96)
      d += "\n    " + cpp_string(std::string_view(text_).substr(at, 96));
    if (text_.empty()) d += " \"\"";
    d += ";\n\n";
    // Braced initialisers run left to right, so each call appends its array to d in this order.
    // The returned names fill PolicyTables in the same order after the text, so it must match that
    // struct's fields.
    const std::string spans[] = {table(d, "lists", "Run", lists_),
                                 table(d, "json", "JsonNode", json_),
                                 table(d, "catalogue", "Entry", catalogue_),
                                 table(d, "permissions", "Permission", permissions_),
                                 table(d, "sets", "Set", sets_),
                                 table(d, "grants", "Command", grants_),
                                 table(d, "denials", "Command", denials_),
                                 table(d, "grant_entries", "Grant", grant_entries_),
                                 table(d, "command_scopes", "CommandScope", command_scopes_),
                                 table(d, "plugin_scopes", "GroupScope", plugin_scopes_)};
    // Taking the length from sizeof, less the closing null, keeps null characters inside the pool
    // from cutting the view short.
    d += "constexpr PolicyTables tables{std::string_view(text, sizeof text - 1)";
    for (const auto& span : spans) d += ", " + span;
    return d + "};\n\n}  // namespace policy_data\n";
  }

private:
  Run text(std::string_view value) {
    // A match anywhere in the pool is reused: with the pool "core:default", the text "default"
    // gives {5, 7}. An empty value matches at 0 and adds nothing.
    const auto at = text_.find(value);
    if (at != std::string::npos) return {index(at), index(value.size())};
    text_ += value;
    return {index(text_.size() - value.size()), index(value.size())};
  }

  std::optional<Run> optional_text(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return text(*value);
  }

  tables::JsonRef json_ref(const json& value) {
    // Takes the value's own slot before its items are added. The node is finished in a local
    // first, because json_node can grow json_ and move its elements.
    const auto at = json_.size();
    json_.emplace_back();
    const auto node = json_node(value);
    json_[at] = node;
    return index(at);
  }

  std::optional<tables::JsonRef> json_ref(const std::optional<std::vector<json>>& values) {
    // Keeps an unset list apart from an empty one: the first has no node, the second an array node
    // with count 0.
    if (!values) return std::nullopt;
    return json_ref(json(*values));
  }

  // A value's node; the rows of its items are taken together at the end of the table first, so
  // they stay adjacent while their own items are added after them.
  tables::JsonNode json_node(const json& value) {
    using Kind = tables::JsonKind;
    switch (value.type()) {
      case json::value_t::null: return {Kind::null, {}, 0};
      case json::value_t::boolean: return {Kind::boolean, {}, value.get<bool>() ? 1u : 0u};
      case json::value_t::number_integer:
        // A negative number keeps its two's complement bits, so -1 is stored as
        // 18446744073709551615.
        return {Kind::integer, {}, static_cast<std::uint64_t>(value.get<std::int64_t>())};
      case json::value_t::number_unsigned: return {Kind::unsigned_integer, {}, value.get<std::uint64_t>()};
      case json::value_t::number_float: return {Kind::number, {}, std::bit_cast<std::uint64_t>(value.get<double>())};
      case json::value_t::string: return {Kind::string, text(value.get_ref<const std::string&>()), 0};
      case json::value_t::array: {
        // For [1, [2]] with its own node in row 0, items is {1, 2} and rows 1 and 2 are reserved.
        // The inner list then gets {3, 1}, puts its 2 in row 3, and its node goes into row 2.
        const Run items{index(json_.size()), index(value.size())};
        json_.resize(json_.size() + value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
          const auto node = json_node(value[i]);
          json_[items.first + i] = node;
        }
        return {Kind::array, items, 0};
      }
      case json::value_t::object: {
        // Each pair takes two neighbouring rows, the key's string node and then the value, so
        // {"a": 1, "b": 2} has count 4.
        const Run items{index(json_.size()), index(value.size() * 2)};
        json_.resize(json_.size() + items.count);
        std::size_t at = items.first;
        for (const auto& [key, item] : value.items()) {
          json_[at++] = {Kind::string, text(key), 0};
          const auto node = json_node(item);
          json_[at++] = node;
        }
        return {Kind::object, items, 0};
      }
      case json::value_t::binary:
      case json::value_t::discarded: break;
    }
    throw std::logic_error("a policy value that is not JSON");
  }

  Run list(const std::vector<std::string>& items) {
    // Order counts in the comparison: [a, b] and [b, a] are stored separately.
    if (const auto known = lists_by_items_.find(items); known != lists_by_items_.end())
      return known->second;
    // text adds to the pool but not to lists_, so the rows pushed next are adjacent, as the Run
    // requires.
    const Run r{index(lists_.size()), index(items.size())};
    for (const auto& item : items) lists_.push_back(text(item));
    lists_by_items_.emplace(items, r);
    return r;
  }

  std::optional<Run> optional_list(const std::optional<std::vector<std::string>>& items) {
    if (!items) return std::nullopt;
    return list(*items);
  }

  Run globs(const std::vector<casement::Glob>& patterns) {
    std::vector<std::string> items;
    for (const auto& p : patterns) items.push_back(p.pattern());
    return list(items);
  }

  tables::Set set_row(const casement::PermissionSet& set) {
    return {text(set.identifier), text(set.description), list(set.members)};
  }

  void add_entry(const std::string& key, const casement::PluginEntry& entry) {
    // Both Runs are taken before their rows exist; the loops below push exactly that many, and
    // nothing else called here adds to either table.
    tables::Entry e{text(key), std::nullopt, {index(permissions_.size()), index(entry.permissions.size())},
                    {index(sets_.size()), index(entry.sets.size())}, std::nullopt};
    // The default set is held inside the entry and is not counted in its Run of sets.
    if (entry.default_set) e.default_set = set_row(*entry.default_set);
    for (const auto& [id, p] : entry.permissions) {
      check_key(id, p);
      permissions_.push_back({text(p.identifier), optional_text(p.description), list(p.allow), list(p.deny),
                              json_ref(p.scope_allow), json_ref(p.scope_deny), optional_list(p.platforms),
                              p.version});
    }
    for (const auto& [id, set] : entry.sets) {
      check_key(id, set);
      sets_.push_back(set_row(set));
    }
    if (entry.scope_schema) e.scope_schema = json_ref(*entry.scope_schema);
    catalogue_.push_back(e);
  }

  void add_commands(std::vector<tables::Command>& rows, const casement::GrantTable& table) {
    for (const auto& [name, entries] : table) {
      // The Run is taken before the inner loop pushes its rows; text and globs leave
      // grant_entries_ alone, so the rows stay adjacent.
      rows.push_back({text(name), {index(grant_entries_.size()), index(entries.size())}});
      for (const auto& e : entries) {
        std::optional<Run> remote;
        if (e.remote_url) remote = text(e.remote_url->pattern());
        grant_entries_.push_back({remote, globs(e.windows), globs(e.webviews), e.scope});
      }
    }
  }

  tables::Scope scope_row(const casement::Scope& scope) {
    // JSON nodes are not shared: two equal scopes each take their own rows, though their strings
    // share the pool.
    return {json_ref(json(scope.allow)), json_ref(json(scope.deny))};
  }

  std::string text_;
  std::vector<Run> lists_;
  std::vector<tables::JsonNode> json_;
  std::map<std::vector<std::string>, Run> lists_by_items_;
  std::vector<tables::Entry> catalogue_;
  std::vector<tables::Permission> permissions_;
  std::vector<tables::Set> sets_;
  std::vector<tables::Command> grants_, denials_;
  std::vector<tables::Grant> grant_entries_;
  std::vector<tables::CommandScope> command_scopes_;
  std::vector<tables::GroupScope> plugin_scopes_;
};

}  // namespace

// The returned expression names policy_data::tables, so it compiles only in a source that also
// holds the returned definitions.
Section policy_section(const std::filesystem::path& capabilities_dir,
                       const std::filesystem::path& permissions_dir, Inputs& inputs) {
  auto catalogue = read_catalogue(permissions_dir, inputs);
  const auto policy = resolve_policy(capabilities_dir, std::move(catalogue), inputs);
  return {{"<casement/policy_tables.hpp>", "<optional>", "<string_view>"},
          TableWriter(policy).definitions(),
          "casement::policy_from_tables(policy_data::tables)"};
}

}  // namespace contextgen
