#pragma once
// Which documents of one window may call one command, read off the policy ahead of time, so that
// a document can be told from its origin and address alone (a web process has no policy).

#include <casement/glob.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

namespace casement {

struct Policy;

struct CallerRule {
  bool local = false;              // local documents may call
  std::vector<Glob> remote_allow;  // remote documents whose address matches one may call...
  std::vector<Glob> remote_deny;   // ...unless it also matches one of these

  // Exactly what the policy decides for a call of the command from that document in that window.
  bool admits(bool local_document, std::string_view url) const {
    if (local_document) return local;
    const auto matches = [&](const Glob& pattern) { return pattern.matches(url); };
    return std::none_of(remote_deny.begin(), remote_deny.end(), matches) &&
           std::any_of(remote_allow.begin(), remote_allow.end(), matches);
  }
};

// The rule for calls of `command` from pages of the window `window_label` (and its web view of
// the same label).
CallerRule caller_rule(const Policy& policy, std::string_view command, std::string_view window_label);

}  // namespace casement
