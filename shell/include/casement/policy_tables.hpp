#pragma once
// The policy as the build writes it: constant tables in read-only data, turned into the Policy
// once at start. Texts are runs of one character pool, lists are runs of one array of texts and
// JSON values are rows of one array of nodes, so the tables hold offsets, not pointers, and need
// no relocation when the program is loaded.

#include <casement/policy.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace casement::tables {

// Items [first, first + count) of a pool: characters, texts of `lists`, or rows of a table.
struct Run {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

enum class JsonKind : std::uint8_t {
  null, boolean, integer, unsigned_integer, number, string, array, object
};

// One JSON value. A string's text, and the rows of an array's items or of an object's members
// (each a key, as a string row, then its value), are `items`; a scalar is held in `bits`
// (a signed integer as two's complement, a number as the bits of the double).
struct JsonNode {
  JsonKind kind = JsonKind::null;
  Run items;
  std::uint64_t bits = 0;
};

// A row of PolicyTables::json; a list of values is one array row.
using JsonRef = std::uint32_t;

struct Set {
  Run identifier;   // text
  Run description;  // text
  Run members;      // list
};

struct Permission {
  Run identifier;                        // text; also its key in the entry
  std::optional<Run> description;        // text
  Run allow;                             // list
  Run deny;                              // list
  std::optional<JsonRef> scope_allow;    // array
  std::optional<JsonRef> scope_deny;     // array
  std::optional<Run> platforms;          // list
  std::optional<std::uint64_t> version;
};

struct Entry {
  Run key;  // text
  std::optional<Set> default_set;
  Run permissions;  // rows of PolicyTables::permissions, in key order
  Run sets;         // rows of PolicyTables::sets, in key order
  std::optional<JsonRef> scope_schema;
};

struct Grant {
  std::optional<Run> remote_url;  // text
  Run windows;                    // list
  Run webviews;                   // list
  std::optional<ScopeRef> scope;
};

struct Command {
  Run name;     // text
  Run entries;  // rows of PolicyTables::grant_entries
};

struct Scope {
  JsonRef allow;  // array
  JsonRef deny;   // array
};

struct CommandScope {
  ScopeRef ref;
  Scope scope;
};

struct GroupScope {
  Run group;  // text
  Scope scope;
};

// Every table's rows come in the key order of the map they fill.
struct PolicyTables {
  std::string_view text;
  std::span<const Run> lists;
  std::span<const JsonNode> json;
  std::span<const Entry> catalogue;
  std::span<const Permission> permissions;
  std::span<const Set> sets;
  std::span<const Command> grants;
  std::span<const Command> denials;
  std::span<const Grant> grant_entries;
  std::span<const CommandScope> command_scopes;
  std::span<const GroupScope> plugin_scopes;
};

}  // namespace casement::tables

namespace casement {

Policy policy_from_tables(const tables::PolicyTables& tables);

}  // namespace casement
