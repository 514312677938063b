/*
 * Answers the greet command and declines every other name. The argument is first taken from the
 * payload as either a pointer to the string or a failure text, and that choice decides whether the
 * request is resolved or rejected.
 */
#include "command_table.hpp"

#include <casement/arguments.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vintrel {
namespace {

// The argument `key` of `command` as a string, or the failure text to send instead.
std::variant<const std::string*, std::string> take_string(const casement::Payload& payload,
                                                          std::string_view command,
                                                          std::string_view key) {
  casement::Arguments args(command, payload);
  const auto* member = args.member(key);
  if (member && !member->is_string())
    args.fail(key, "invalid type: " + casement::describe(*member) + ", expected a borrowed string");
  if (args.failed()) return args.failure();
  // Points into the payload without copying, so the payload must outlive the result. The
  // dereference relies on failed() being true whenever member is null.
  return &member->get_ref<const std::string&>();
}

std::string greeting(std::string_view name) {
  constexpr std::string_view opening = "Hello, ";
  constexpr std::string_view closing = "! You've been greeted from C++!";
  std::string text;
  // One allocation holds the whole text: for "Ada", 7 + 3 + 31 = 41 bytes.
  text.reserve(opening.size() + name.size() + closing.size());
  text.append(opening).append(name).append(closing);
  return text;
}

}  // namespace

bool command_table(casement::CommandRequest request) {
  if (request.name != "greet") return false;
  auto name = take_string(request.payload, "greet", "name");
  if (auto* error = std::get_if<std::string>(&name)) {
    request.answer.reject_text(*error);
  } else {
    request.answer.resolve_text(greeting(*std::get<const std::string*>(name)));
  }
  return true;
}

}  // namespace vintrel
