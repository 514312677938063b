#pragma once

#include <casement/command.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// Reads the named members of a call's JSON arguments. The first bad or missing one is kept as
// the failure text the page sees: "invalid args `{key}` for command `{command}`: {inner}".
// Absent and null members are the same to the optional readers.
class Arguments {
public:
  Arguments(std::string_view command, const Payload& payload);

  std::optional<std::string> text(std::string_view key);
  std::optional<std::string> optional_text(std::string_view key);
  std::optional<std::vector<std::string>> texts(std::string_view key);
  std::optional<double> number(std::string_view key);
  std::optional<bool> flag(std::string_view key);
  std::optional<std::uint32_t> id(std::string_view key);
  // Any JSON value; null when absent.
  nlohmann::json value(std::string_view key) const;
  // A required member, whatever its type.
  const nlohmann::json* member(std::string_view key);

  bool failed() const { return failure_.has_value(); }
  const std::string& failure() const { return *failure_; }
  // Records a failure of the member `key` in the common form.
  void fail(std::string_view key, std::string_view inner);

private:
  const nlohmann::json* find(std::string_view key) const;
  const nlohmann::json* optional_member(std::string_view key) const;

  std::string command_;
  const nlohmann::json* object_ = nullptr;  // borrowed from the payload; null for bytes
  bool bytes_ = false;
  std::optional<std::string> failure_;
};

// The failure text of a call whose argument `key` is bad or missing; every command says it so.
std::string invalid_args(std::string_view command, std::string_view key, std::string_view inner);

// The value as a whole number from 0 up, whichever way the JSON stores it.
std::optional<std::uint64_t> whole_number(const nlohmann::json& value);

// How a JSON value reads in a failure text: "integer `5`", "string \"x\"", "map", ...
std::string describe(const nlohmann::json& value);

}  // namespace casement
