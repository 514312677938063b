/*
 * Decides calls against the policy's grant and denial entries and collects the scope that goes
 * with a permitted call. `resolve_access` picks the entries that fit the caller, and its result is
 * what `scope_of` expects. Both tables are searched by the exact command name.
 */
#include <casement/policy.hpp>

#include <algorithm>

namespace casement {
namespace {

bool any_matches(const std::vector<Glob>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const Glob& pattern) { return pattern.matches(label); });
}

void append(std::vector<nlohmann::json>& to, const std::vector<nlohmann::json>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// An entry without an address pattern fits local pages only, and one with a pattern fits remote
// pages only, even if a local page's address would match.
bool GrantEntry::fits(const Caller& caller) const {
  const bool page_fits = remote_url ? caller.origin.kind == Origin::Kind::remote &&
                                          remote_url->matches(caller.url)
                                    : caller.origin.kind == Origin::Kind::local;
  return page_fits && applies_to(caller.window, caller.webview);
}

bool GrantEntry::applies_to(std::string_view window, std::string_view webview) const {
  // One matching label is enough: an entry listing only windows covers every web view in them.
  return any_matches(webviews, webview) || any_matches(windows, window);
}

std::optional<Access> Policy::resolve_access(std::string_view name, const Caller& caller) const {
  // Denials come first, so a single fitting one refuses the call however many grants fit.
  if (auto denied = denials.find(name); denied != denials.end())
    if (std::any_of(denied->second.begin(), denied->second.end(),
                    [&](const GrantEntry& entry) { return entry.fits(caller); }))
      return std::nullopt;

  const auto row = grants.find(name);
  if (row == grants.end()) return std::nullopt;
  Access kept;
  // The result points into the policy's own entries, so the policy must outlive it and its grants
  // stay unchanged.
  for (const auto& entry : row->second)
    if (entry.fits(caller)) kept.push_back(&entry);
  if (kept.empty()) return std::nullopt;
  return kept;
}

Scope Policy::scope_of(std::string_view group, std::span<const GrantEntry* const> access) const {
  Scope scope;
  for (const GrantEntry* entry : access) {
    // An entry without a scope, or whose scope has no row, adds nothing but still grants the call.
    if (!entry->scope) continue;
    if (auto row = command_scopes.find(*entry->scope); row != command_scopes.end()) {
      append(scope.allow, row->second.allow);
      append(scope.deny, row->second.deny);
    }
  }
  // The group's scope is added whichever entries granted the call.
  if (auto row = plugin_scopes.find(group); row != plugin_scopes.end()) {
    append(scope.allow, row->second.allow);
    append(scope.deny, row->second.deny);
  }
  return scope;
}

}  // namespace casement
