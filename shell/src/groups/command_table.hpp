#pragma once
// A group's commands as a table of its member functions, each giving JSON or a failure text.

#include <casement/arguments.hpp>
#include <casement/plugin.hpp>

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace casement {

using Reply = std::variant<nlohmann::json, std::string>;

template <class Group>
using GroupCommand = std::pair<std::string_view, Reply (Group::*)(Arguments&, const Caller&)>;

// Runs the command of `table` that `call` names and answers the page; false when it names none.
template <class Group>
bool run_command(Group& group, std::span<const GroupCommand<Group>> table, PluginCall& call) {
  for (const auto& [command, run] : table) {
    if (command != call.command) continue;
    Arguments args(call.command, call.request.payload);
    Reply reply = (group.*run)(args, call.request.caller);
    auto& answer = call.request.answer;
    if (auto* failure = std::get_if<std::string>(&reply)) {
      answer.reject_text(*failure);
    } else {
      const auto& value = std::get<nlohmann::json>(reply);
      answer.send(Answer::success(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    }
    return true;
  }
  return false;
}

}  // namespace casement
