#include <casement/answer.hpp>
#include "text/json_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace casement {

std::string json_string(std::string_view text) {
  // Printable ASCII without a quotation mark or reverse solidus reads the same inside quotes;
  // most answers' texts are that, and need no JSON value built for them.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (plain) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
  }
  // nlohmann's writer escapes exactly the quotation mark, the reverse solidus and the control
  // characters, with lower-case \u00xx; invalid UTF-8 is replaced rather than thrown on.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Answer Answer::failure_text(std::string_view text) { return failure(json_string(text)); }
Answer Answer::success_text(std::string_view text) { return success(json_string(text)); }

}  // namespace casement
