#include "policy/decision.hpp"

namespace casement {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

struct SplitName {
  bool plugin = false;
  std::string_view group;
  std::string_view command;
};

// "plugin:<group>|<command>[|...]"; any other name is an application command.
SplitName split(std::string_view name) {
  if (!name.starts_with(plugin_prefix)) return {};
  const auto rest = name.substr(plugin_prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, rest, {}};
  const auto command = rest.substr(bar + 1);
  return {true, rest.substr(0, bar), command.substr(0, command.find('|'))};
}

Decision refused() { return {Decision::Kind::refused, {}, {}, std::nullopt, {}}; }

}  // namespace

Decision decide(const Policy& policy, std::string_view name, const Caller& caller) {
  // The page is local or remote as the engine reported its frame's origin (caller.origin.kind).
  const auto parts = split(name);
  const auto kind = parts.plugin ? Decision::Kind::plugin : Decision::Kind::application;

  const bool checked = parts.plugin ? name != channel_data_command : policy.has_application_entry();
  if (!checked) return {kind, parts.group, parts.command, std::nullopt, {}};

  // The full name as sent: "plugin:window|title|x" is not "plugin:window|title".
  auto access = policy.resolve_access(name, caller);
  if (!access) return refused();
  auto scope = policy.scope_of(parts.plugin ? parts.group : application_entry_key, *access);
  return {kind, parts.group, parts.command, std::move(access), std::move(scope)};
}

}  // namespace casement
