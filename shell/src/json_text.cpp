#include <casement/answer.hpp>
#include <casement/json_text.hpp>

#include <nlohmann/json.hpp>

namespace casement {

std::string json_string(std::string_view text) {
  // nlohmann's writer escapes exactly the quotation mark, the reverse solidus and the control
  // characters, with lower-case \u00xx; invalid UTF-8 is replaced rather than thrown on.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Answer Answer::failure_text(std::string_view text) { return failure(json_string(text)); }
Answer Answer::success_text(std::string_view text) { return success(json_string(text)); }

}  // namespace casement
