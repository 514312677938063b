/*
 * Checks a value and an optional application name against a scope's JSON entries. Each entry's
 * pattern is matched over the whole value, and a malformed entry matches nothing instead of
 * failing.
 */
#include "scope_match.hpp"

#include <algorithm>

namespace casement::opener {
namespace {

bool entry_matches(const nlohmann::json& entry, std::string_view field, std::string_view value) {
  if (!entry.is_object()) return false;
  const auto it = entry.find(field);
  // An entry that lacks this field has no say, so a "url" entry never decides about a path.
  if (it == entry.end() || !it->is_string()) return false;
  const auto& pattern = it->get_ref<const std::string&>();
  if (field == "path" && pattern.starts_with('$')) return false;
  return wildcard_matches(pattern, value);
}

// "app" absent, null or false: the default handler only; true: any; a text: that one.
bool app_permitted(const nlohmann::json& entry, const std::optional<std::string>& app) {
  const auto it = entry.find("app");
  if (it == entry.end() || it->is_null() || *it == false) return !app;
  if (*it == true) return true;
  // An entry that names an application does not permit the default handler: without `app` this is
  // false.
  return app && it->is_string() && it->get_ref<const std::string&>() == *app;
}

}  // namespace

bool wildcard_matches(std::string_view pattern, std::string_view text) {
  // Greedy, with the last "*" taking one character more on each mismatch.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t p = 0, t = 0, star = none, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_t = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != none) {
      // For "a*c" against "abcc" the star takes nothing, then "b", then "bc", and the last "c"
      // matches.
      p = star + 1;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool scope_allows(const Scope& scope, std::string_view field, std::string_view value,
                  const std::optional<std::string>& app) {
  // Deny entries are tested without their "app", so a match refuses the value for every
  // application.
  const bool denied = std::any_of(scope.deny.begin(), scope.deny.end(), [&](const auto& entry) {
    return entry_matches(entry, field, value);
  });
  if (denied) return false;
  return std::any_of(scope.allow.begin(), scope.allow.end(), [&](const auto& entry) {
    return entry_matches(entry, field, value) && app_permitted(entry, app);
  });
}

}  // namespace casement::opener
