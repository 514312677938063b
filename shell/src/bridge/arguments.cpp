/*
 * Turns a call's named arguments into typed values, with a ready-worded failure when one is
 * missing or of the wrong kind. The constructor sorts the payload into an object to search, bytes,
 * or other JSON in which no key is ever found. Required readers go through `member`, which records
 * why a key could not be had; `optional_member` and `value` record nothing. Readers return nothing
 * on failure and keep the message in `failure_`, so a handler can read several arguments and
 * report once.
 */
#include <casement/arguments.hpp>

#include <limits>

namespace casement {

// Dumping a string adds its quotes and escapes, and the `replace` handler keeps malformed UTF-8
// from throwing while an error is being worded.
std::string describe(const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::null:
      return "null";
    case T::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case T::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case T::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case T::number_float:
      return "floating point `" + value.dump() + "`";
    case T::string:
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case T::array:
      return "sequence";
    case T::object:
      return "map";
    default:
      return "unexpected value";
  }
}

// Tests the stored kind, not the numeric value: 3 passes, but 3.0 is stored as floating point and
// gives nothing, as does -1.
std::optional<std::uint64_t> whole_number(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

// `object_` points into `payload` rather than copying it, so the payload must outlive this object
// and stay unmoved.
Arguments::Arguments(std::string_view command, const Payload& payload) : command_(command) {
  if (const auto* json = std::get_if<nlohmann::json>(&payload)) {
    if (json->is_object()) object_ = json;
  } else {
    bytes_ = true;
  }
}

std::string invalid_args(std::string_view command, std::string_view key, std::string_view inner) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(inner);
  return text;
}

// The first failure wins; later ones are often only its consequences.
void Arguments::fail(std::string_view key, std::string_view inner) {
  if (failure_) return;
  failure_ = invalid_args(command_, key, inner);
}

const nlohmann::json* Arguments::find(std::string_view key) const {
  if (!object_) return nullptr;
  auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

// Returns null only after recording a failure, so callers just pass the nothing on.
const nlohmann::json* Arguments::member(std::string_view key) {
  if (bytes_) {
    fail(key, "command " + command_ + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
    return nullptr;
  }
  const auto* found = find(key);
  if (!found) fail(key, "command " + command_ + " missing required key " + std::string(key));
  return found;
}

// An explicit null counts as absent, and so does every key of a bytes payload.
const nlohmann::json* Arguments::optional_member(std::string_view key) const {
  const auto* found = find(key);
  return found && !found->is_null() ? found : nullptr;
}

std::optional<std::string> Arguments::text(std::string_view key) {
  const auto* found = member(key);
  if (!found) return std::nullopt;
  if (!found->is_string()) {
    fail(key, "invalid type: " + describe(*found) + ", expected a string");
    return std::nullopt;
  }
  return found->get<std::string>();
}

// Absence is no failure, but a present value of another type still is, through `text`.
std::optional<std::string> Arguments::optional_text(std::string_view key) {
  if (!optional_member(key)) return std::nullopt;
  return text(key);
}

// All or nothing: one item that is not a string fails the whole list, and the message describes
// that item.
std::optional<std::vector<std::string>> Arguments::texts(std::string_view key) {
  const auto* found = member(key);
  if (!found) return std::nullopt;
  if (!found->is_array()) {
    fail(key, "invalid type: " + describe(*found) + ", expected a sequence of strings");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(found->size());
  for (const auto& item : *found) {
    if (!item.is_string()) {
      fail(key, "invalid type: " + describe(item) + ", expected a string");
      return std::nullopt;
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Integers are accepted too; beyond 2^53 the conversion to double may round them.
std::optional<double> Arguments::number(std::string_view key) {
  const auto* found = member(key);
  if (!found) return std::nullopt;
  if (!found->is_number()) {
    fail(key, "invalid type: " + describe(*found) + ", expected a number");
    return std::nullopt;
  }
  return found->get<double>();
}

std::optional<bool> Arguments::flag(std::string_view key) {
  const auto* found = member(key);
  if (!found) return std::nullopt;
  if (!found->is_boolean()) {
    fail(key, "invalid type: " + describe(*found) + ", expected a boolean");
    return std::nullopt;
  }
  return found->get<bool>();
}

std::optional<std::uint32_t> Arguments::id(std::string_view key) {
  const auto* found = member(key);
  if (!found) return std::nullopt;
  const auto number = whole_number(*found);
  // 4294967295 is the largest id taken; 4294967296 would wrap to 0 in the cast below, so it fails
  // here.
  if (!number || *number > std::numeric_limits<std::uint32_t>::max()) {
    fail(key, "invalid type: " + describe(*found) + ", expected u32");
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*number);
}

// Returns a copy, and null for a missing key, which the caller cannot tell from a null that was
// sent.
nlohmann::json Arguments::value(std::string_view key) const {
  const auto* found = find(key);
  return found ? *found : nlohmann::json();
}

}  // namespace casement
