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
  // Scripts run in every page after the global script interface, before the page's own scripts.
  virtual std::vector<std::string> page_scripts() const { return {}; }
  // Answers the call and returns true, or returns false for a command it does not know.
  virtual bool handle(PluginCall call) = 0;
};

}  // namespace casement
