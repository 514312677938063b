/*
 * Limits a document's script dialogs and prepares the answer, message and heading they use.
 */
#include "page_requests/script_dialogs.hpp"
#include "text/utf8_cut.hpp"

#include <casement/url.hpp>

namespace casement {

DialogShowing ScriptDialogLimit::next() {
  // Tested before `stopped_`, which leave() also sets and which would hide this count. Only the
  // tenth request gives end_page; later ones are suppressed.
  if (asked_while_leaving_ >= 0)
    return ++asked_while_leaving_ == dialogs_while_leaving ? DialogShowing::end_page : DialogShowing::suppressed;
  if (stopped_) return DialogShowing::suppressed;
  ++asked_;
  return asked_ > plain_dialogs_per_document ? DialogShowing::offer_to_stop : DialogShowing::shown;
}

void ScriptDialogLimit::leave(bool dialog_open) {
  if (!dialog_open && !stopped_) return;
  stopped_ = true;
  // Leaving again keeps the running count, so repeated attempts do not put off the end.
  if (asked_while_leaving_ < 0) asked_while_leaving_ = 0;
}

DialogAnswer dismissed_answer(ScriptDialogKind kind) {
  return {.confirmed = kind == ScriptDialogKind::leave_page, .text = std::nullopt};
}

std::string shown_message(std::string_view message) {
  if (message.size() <= shown_message_limit) return std::string(message);
  return std::string(message.substr(0, character_start_before(message, shown_message_limit))) + "\u2026";
}

std::string dialog_heading(std::string_view address) {
  const auto origin = url_origin(address);
  return origin == "null" ? "This page says" : origin + " says";
}

}  // namespace casement
