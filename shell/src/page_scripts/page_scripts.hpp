#pragma once
// The scripts every frame runs before the page's own, and which documents of a window run the
// gated ones. Each platform enforces the gates its own way (see the README).

#include "policy/caller_rule.hpp"
#include <casement/context.hpp>
#include <casement/plugin.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// The page scripts in the order every frame runs them: the global script interface first (empty
// when the record turns it off, so the web process installs nothing), then the record's plug-in
// scripts, then each plug-in's with its gate.
std::vector<PageScript> assemble_page_scripts(const AppContext& context,
                                              const std::vector<std::unique_ptr<Plugin>>& plugins);

// A command that gates page scripts, with the documents of one window that may call it.
struct ScriptGate {
  std::string command;
  CallerRule rule;
};

// The gates of one window's page scripts: each gating command once, in the scripts' order.
struct ScriptGates {
  std::vector<ScriptGate> gates;
  // The rule a script gated on `command` runs under; null when no script is gated on it.
  const CallerRule* rule(std::string_view command) const;
};
ScriptGates script_gates(std::span<const PageScript> scripts, const Policy& policy,
                         std::string_view window_label);

}  // namespace casement
