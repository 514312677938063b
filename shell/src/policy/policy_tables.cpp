/*
 * Turns flat policy tables into the nested `Policy` that calls are decided against. Rows refer to
 * each other by runs (a first index and a count) into shared arrays for text, lists, JSON nodes
 * and entries, and the reader follows these while it builds strings, globs and JSON values. It
 * only reads the tables, so the order in which the policy's parts are filled does not matter.
 */
#include <casement/policy_tables.hpp>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace casement {
namespace {

using nlohmann::json;
using tables::Run;

// Every table's rows come in key order, so each insertion lands at the end of its map.
class TableReader {
public:
  // Keeps a reference, so the tables must outlive the reader.
  explicit TableReader(const tables::PolicyTables& tables) : t_(tables) {}

  Policy policy() const {
    Policy p;
    // The end hint makes each insertion cheap while the keys ascend. A row out of order would
    // still land in its right place, only more slowly.
    for (const auto& row : t_.catalogue)
      p.catalogue.emplace_hint(p.catalogue.end(), text(row.key), plugin_entry(row));
    fill(p.grants, t_.grants);
    fill(p.denials, t_.denials);
    for (const auto& row : t_.command_scopes)
      p.command_scopes.emplace_hint(p.command_scopes.end(), row.ref, scope(row.scope));
    for (const auto& row : t_.plugin_scopes)
      p.plugin_scopes.emplace_hint(p.plugin_scopes.end(), text(row.group), scope(row.scope));
    return p;
  }

private:
  template <class T>
  static std::span<const T> rows(std::span<const T> table, Run run) {
    // The run must lie inside the table; `subspan` has that as a precondition and reports no
    // error.
    return table.subspan(run.first, run.count);
  }

  std::string_view view(Run run) const { return t_.text.substr(run.first, run.count); }
  std::string text(Run run) const { return std::string(view(run)); }

  std::vector<std::string> list(Run run) const {
    std::vector<std::string> out;
    out.reserve(run.count);
    for (const auto& item : rows(t_.lists, run)) out.push_back(text(item));
    return out;
  }

  // Builds the node and, by recursion, everything below it. The children of a node sit side by
  // side in the same array, so the references must not form a cycle.
  json value(tables::JsonRef ref) const {
    const auto& node = t_.json[ref];
    switch (node.kind) {
      case tables::JsonKind::null: return nullptr;
      case tables::JsonKind::boolean: return node.bits != 0;
      // `bits` holds the number's 64-bit pattern: all ones reads as -1 here, but as the largest
      // unsigned value in the next case.
      case tables::JsonKind::integer: return static_cast<std::int64_t>(node.bits);
      case tables::JsonKind::unsigned_integer: return node.bits;
      // Reinterprets the bits as a double; a plain cast would convert the integer's value instead.
      case tables::JsonKind::number: return std::bit_cast<double>(node.bits);
      case tables::JsonKind::string: return text(node.items);
      case tables::JsonKind::array: {
        json out = json::array();
        // Child references are absolute: a run with first 5 and count 3 reads nodes 5, 6 and 7.
        for (std::uint32_t i = 0; i < node.items.count; ++i) out.push_back(value(node.items.first + i));
        return out;
      }
      case tables::JsonKind::object: {
        json out = json::object();
        const auto members = rows(t_.json, node.items);
        // Members alternate key and value: with first 10 and count 4 the keys are nodes 10 and 12,
        // their values 11 and 13. `i + 1` keeps a key without a value from reading past the run.
        for (std::uint32_t i = 0; i + 1 < node.items.count; i += 2)
          out.emplace(text(members[i].items), value(node.items.first + i + 1));
        return out;
      }
    }
    return nullptr;
  }

  std::vector<json> values(tables::JsonRef array) const {
    // The node must be an array, as `get_ref` throws for another type. Moving out of the temporary
    // spares a copy of the elements.
    return std::move(value(array).get_ref<json::array_t&>());
  }

  std::optional<std::vector<json>> values(std::optional<tables::JsonRef> array) const {
    // Keeps an absent list apart from an empty one.
    if (!array) return std::nullopt;
    return values(*array);
  }

  std::vector<Glob> globs(Run run) const {
    std::vector<Glob> out;
    out.reserve(run.count);
    // A malformed pattern fails here, while the policy is built, and not at the first call it
    // would be matched against.
    for (const auto& item : rows(t_.lists, run)) out.push_back(compile_glob(view(item)));
    return out;
  }

  PermissionSet set(const tables::Set& row) const {
    return {text(row.identifier), text(row.description), list(row.members)};
  }

  Permission permission(const tables::Permission& row) const {
    // The fields are set by position, so this list must follow the order of the members in
    // `Permission`.
    Permission p{text(row.identifier), std::nullopt, list(row.allow), list(row.deny),
                 values(row.scope_allow), values(row.scope_deny), std::nullopt, row.version};
    if (row.description) p.description = text(*row.description);
    if (row.platforms) p.platforms = list(*row.platforms);
    return p;
  }

  PluginEntry plugin_entry(const tables::Entry& row) const {
    PluginEntry entry;
    if (row.default_set) entry.default_set = set(*row.default_set);
    for (const auto& p : rows(t_.permissions, row.permissions))
      entry.permissions.emplace_hint(entry.permissions.end(), text(p.identifier), permission(p));
    for (const auto& s : rows(t_.sets, row.sets))
      entry.sets.emplace_hint(entry.sets.end(), text(s.identifier), set(s));
    if (row.scope_schema) entry.scope_schema = value(*row.scope_schema);
    return entry;
  }

  // Patterns are compiled here, once per entry, as the policy is built.
  GrantEntry grant(const tables::Grant& row) const {
    GrantEntry entry{std::nullopt, globs(row.windows), globs(row.webviews), row.scope};
    if (row.remote_url) entry.remote_url = compile_glob(view(*row.remote_url));
    return entry;
  }

  void fill(GrantTable& table, std::span<const tables::Command> commands) const {
    for (const auto& command : commands) {
      // For a repeated name `emplace_hint` returns the row already there, so the new entries join
      // the earlier ones.
      auto& entries =
          table.emplace_hint(table.end(), text(command.name), std::vector<GrantEntry>{})->second;
      entries.reserve(command.entries.count);
      for (const auto& row : rows(t_.grant_entries, command.entries)) entries.push_back(grant(row));
    }
  }

  // Both references must name array nodes, as `values` requires.
  Scope scope(const tables::Scope& row) const { return {values(row.allow), values(row.deny)}; }

  const tables::PolicyTables& t_;
};

}  // namespace

Policy policy_from_tables(const tables::PolicyTables& tables) {
  return TableReader(tables).policy();
}

}  // namespace casement
