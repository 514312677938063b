#pragma once

#include <casement/command.hpp>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace casement {

// The scope a granted call is to honour: entries it may act on and entries it must refuse.
struct Scope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// A script a plug-in runs in pages after the global script interface, before their own scripts.
struct PageScript {
  std::string source;
  // When set, the script runs only in documents that the policy lets call this command, so
  // that it never takes over what the page would otherwise do for a call that is refused.
  std::string for_callers_of;
};

// A call of "plugin:<group>|<command>" that the policy let through.
struct PluginCall {
  std::string command;  // the bare command, after the "|"
  CommandRequest request;
  Scope scope;
};

// A command group with its own page scripts. Added to the builder; owned by the shell.
class Plugin {
public:
  virtual ~Plugin() = default;
  // The group name in "plugin:<group>|<command>".
  virtual std::string_view name() const = 0;
  virtual std::vector<PageScript> page_scripts() const { return {}; }
  // Answers the call and returns true, or returns false for a command it does not know.
  virtual bool handle(PluginCall call) = 0;
};

}  // namespace casement
