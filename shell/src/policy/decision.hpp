#pragma once

#include <casement/command.hpp>
#include <casement/plugin.hpp>
#include <casement/policy.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace casement {

// What the bridge does with one call, before anything runs.
struct Decision {
  enum class Kind { application, plugin, refused };
  Kind kind = Kind::refused;
  std::string_view group;    // plug-in calls: the text between "plugin:" and the first "|"
  std::string_view command;  // plug-in calls: the text after it, up to the next "|"
  std::optional<std::vector<const GrantEntry*>> access;
  Scope scope;
};

// Classifies the call by name and decides it against the policy for the calling page.
Decision decide(const Policy& policy, std::string_view name, const Caller& caller);

}  // namespace casement
