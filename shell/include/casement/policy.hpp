#pragma once
// The access-control policy: the permission catalogue of every command group, and the grants
// resolved from the capability when the executable was built. Built once, then only read.

#include <casement/command.hpp>
#include <casement/glob.hpp>
#include <casement/plugin.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// The catalogue key of the application's own commands, should a policy carry an entry for them.
inline constexpr std::string_view application_entry_key = "__application__";

// The group in "plugin:<group>|..." for a catalogue key: "core:window" -> "window".
inline std::string_view group_of(std::string_view key) {
  return key.starts_with("core:") ? key.substr(5) : key;
}

// The shell's internal command that hands streamed channel data to a page: never checked.
inline constexpr std::string_view channel_data_command = "plugin:__casement|fetch_channel_data";

// A named group of permissions. Members are identifiers of the same entry, or qualified
// "<key>:<set>" names of other entries' sets.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allow;  // bare command names
  std::vector<std::string> deny;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<std::uint64_t> version;               // positive when present
};

// What one command group offers. Nothing in the program reads it: it is the record of what the
// grants were resolved from.
struct PluginEntry {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionSet, std::less<>> sets;
  std::optional<nlohmann::json> scope_schema;
};

using Catalogue = std::map<std::string, PluginEntry, std::less<>>;
using ScopeRef = std::uint64_t;

// The pages, windows and web views one grant (or denial) applies to.
struct GrantEntry {
  // Which pages it fits: local ones when empty, else remote ones whose URL matches.
  std::optional<Glob> remote_url;
  std::vector<Glob> windows;
  std::vector<Glob> webviews;
  std::optional<ScopeRef> scope;  // key in the command scope table

  // Whether a call from this caller falls under the entry.
  bool fits(const Caller& caller) const;
  // Whether the entry covers pages in that window or web view, whatever their origin.
  bool applies_to(std::string_view window, std::string_view webview) const;
};

using GrantTable = std::map<std::string, std::vector<GrantEntry>, std::less<>>;
using Access = std::vector<const GrantEntry*>;

struct Policy {
  Catalogue catalogue;
  GrantTable grants;   // full command name -> where calls are allowed
  GrantTable denials;  // full command name -> where calls are denied, before any grant
  std::map<ScopeRef, Scope> command_scopes;
  std::map<std::string, Scope, std::less<>> plugin_scopes;  // group -> scope of all its calls

  // The grant entries that let this call through, or nothing when it has no access. `name` is
  // the full command name exactly as the page sent it.
  std::optional<Access> resolve_access(std::string_view name, const Caller& caller) const;

  // Whether application commands are subject to the policy at all.
  bool has_application_entry() const { return catalogue.contains(application_entry_key); }

  // The scope a granted call honours: the command scopes of the kept entries, then the group's.
  Scope scope_of(std::string_view group, std::span<const GrantEntry* const> access) const;
};

}  // namespace casement
