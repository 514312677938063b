#include "command_table.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vintrel {
namespace {

std::string describe(const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::null: return "null";
    case T::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case T::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case T::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case T::number_float: return "floating point `" + value.dump() + "`";
    case T::array: return "sequence";
    case T::object: return "map";
    default: return "unexpected value";
  }
}

struct ArgumentError {
  std::string text;
};

// Taking the argument `key` of `command` as a string, or the failure text to send instead.
std::variant<const std::string*, ArgumentError> take_string(const casement::Payload& payload,
                                                            std::string_view command,
                                                            std::string_view key) {
  const std::string k(key), c(command);
  auto error = [&](const std::string& inner) {
    return ArgumentError{"invalid args `" + k + "` for command `" + c + "`: " + inner};
  };
  if (std::holds_alternative<casement::Bytes>(payload))
    return error("command " + c + " expected a value for key " + k +
                 " but the IPC call used a bytes payload");
  const auto& json = std::get<nlohmann::json>(payload);
  const auto member = json.is_object() ? json.find(key) : json.end();
  if (!json.is_object() || member == json.end())
    return error("command " + c + " missing required key " + k);
  if (!member->is_string())
    return error("invalid type: " + describe(*member) + ", expected a borrowed string");
  return &member->get_ref<const std::string&>();
}

std::string greeting(std::string_view name) {
  constexpr std::string_view opening = "Hello, ";
  constexpr std::string_view closing = "! You've been greeted from C++!";
  std::string text;
  text.reserve(opening.size() + name.size() + closing.size());
  text.append(opening).append(name).append(closing);
  return text;
}

}  // namespace

bool command_table(casement::CommandRequest request) {
  if (request.name != "greet") return false;
  auto name = take_string(request.payload, "greet", "name");
  if (auto* error = std::get_if<ArgumentError>(&name)) {
    request.answer.reject_text(error->text);
  } else {
    request.answer.resolve_text(greeting(*std::get<const std::string*>(name)));
  }
  return true;
}

}  // namespace vintrel
