/*
 * Condenses the policy's entries for one command and window into a rule that can be applied later,
 * when a document's origin and address are known.
 */
#include "policy/caller_rule.hpp"
#include <casement/policy.hpp>

namespace casement {
namespace {

// Folds one table's entries for the window into "local documents" and "remote address patterns".
void fold(const GrantTable& table, std::string_view command, std::string_view window_label,
          bool& local, std::vector<Glob>& remote) {
  const auto row = table.find(command);
  if (row == table.end()) return;
  for (const auto& entry : row->second) {
    if (!entry.applies_to(window_label, window_label)) continue;
    if (entry.remote_url) remote.push_back(*entry.remote_url);
    else local = true;
  }
}

}  // namespace

// A local denial can be settled now, since it covers every local document. Remote denials stay as
// patterns beside the grants, because which of them match depends on the address.
CallerRule caller_rule(const Policy& policy, std::string_view command, std::string_view window_label) {
  CallerRule rule;
  bool local_denied = false;
  fold(policy.denials, command, window_label, local_denied, rule.remote_deny);
  fold(policy.grants, command, window_label, rule.local, rule.remote_allow);
  rule.local = rule.local && !local_denied;
  return rule;
}

}  // namespace casement
