/*
 * Assembles the scripts of a window's frames in running order, then works out from that list which
 * documents may run the gated ones. Each gate's rule is taken from the policy once, for one window
 * label, and later found again by command.
 */
#include "page_scripts/page_scripts.hpp"

#include "page_scripts/scripts.hpp"

#include <algorithm>

namespace casement {

std::vector<PageScript> assemble_page_scripts(const AppContext& context,
                                              const std::vector<std::unique_ptr<Plugin>>& plugins) {
  std::vector<PageScript> scripts;
  // The entry is pushed even when the interface is off, so the record's scripts start at index 1
  // either way.
  scripts.push_back(
      {context.config.app.global_script_interface ? std::string(scripts::bridge) : "", {}});
  for (const auto& script : context.plugin_scripts) scripts.push_back({script, {}});
  for (const auto& plugin : plugins)
    for (auto& script : plugin->page_scripts()) scripts.push_back(std::move(script));
  return scripts;
}

const CallerRule* ScriptGates::rule(std::string_view command) const {
  auto it = std::find_if(gates.begin(), gates.end(),
                         [&](const ScriptGate& gate) { return gate.command == command; });
  // The pointer leads into `gates`, so adding a gate or destroying the plan invalidates it.
  return it == gates.end() ? nullptr : &it->rule;
}

ScriptGates script_gates(std::span<const PageScript> scripts, const Policy& policy,
                         std::string_view window_label) {
  ScriptGates plan;
  for (const auto& script : scripts) {
    const std::string& command = script.for_callers_of;
    // An empty command means no gate. Scripts sharing a command share one gate, as the rule
    // depends only on policy, command and window.
    if (command.empty() || plan.rule(command)) continue;
    plan.gates.push_back({command, caller_rule(policy, command, window_label)});
  }
  return plan;
}

}  // namespace casement
