#pragma once
// How every command group is written: a class whose `handle` runs its table of commands, each a
// member function that reads its arguments, gives `args.failure()` once one is bad, and
// otherwise its Reply.
//
//   bool handle(PluginCall call) override {
//     static constexpr auto commands = std::to_array<GroupCommand<MyGroup>>({
//         {"name", &MyGroup::name_of},
//     });
//     return run_command(*this, commands, call);
//   }

#include <casement/arguments.hpp>
#include <casement/plugin.hpp>

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace casement {

// A JSON text the command wrote itself, for a value too large to build as JSON first.
struct WrittenJson {
  std::string text;
};

// What a command gives: the value the page receives, the failure text it sees, or the value's
// JSON text.
using Reply = std::variant<nlohmann::json, std::string, WrittenJson>;

// The failure of a command that another platform has and this one does not.
inline Reply not_supported() { return std::string("not supported on this platform"); }

template <class Group>
using GroupCommand = std::pair<std::string_view, Reply (Group::*)(Arguments&, const Caller&)>;

// Runs the command of `table` that `call` names and answers the page; false when it names none.
template <class Group>
bool run_command(Group& group, std::type_identity_t<std::span<const GroupCommand<Group>>> table,
                 PluginCall& call) {
  for (const auto& [command, run] : table) {
    if (command != call.command) continue;
    Arguments args(call.command, call.request.payload);
    Reply reply = (group.*run)(args, call.request.caller);
    auto& answer = call.request.answer;
    if (auto* failure = std::get_if<std::string>(&reply)) {
      answer.reject_text(*failure);
    } else if (auto* text = std::get_if<WrittenJson>(&reply)) {
      answer.send(Answer::success(std::move(text->text)));
    } else {
      // Invalid UTF-8 in a page's or the system's text is replaced, not thrown on.
      const auto& value = std::get<nlohmann::json>(reply);
      answer.send(Answer::success(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    }
    return true;
  }
  return false;
}

}  // namespace casement
