#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace casement {

// The dialogs a page's script can open and block on: alert, confirm, prompt, and the question
// whether to leave a page that asked to be kept (beforeunload).
enum class ScriptDialogKind { alert, confirm, prompt, leave_page };

// How the shell meets a page's request for a dialog.
enum class DialogShowing {
  shown,          // as the page asked
  offer_to_stop,  // as asked, with the choice to prevent the page's further dialogs
  suppressed,     // not shown: answered at once as dismissed
  end_page,       // suppressed, and the page's process is to end: it goes on asking while the
                  // person leaves it, so its script loops and would hold the navigation for ever
};

// Dialogs a document shows plainly; each one after them offers to stop them, as browsers do.
inline constexpr int plain_dialogs_per_document = 3;

// Dialogs a document may still ask for, suppressed, once the person is leaving or reloading it.
// A page's process runs one script at a time and takes up a navigation only between scripts: a
// script that asks again and again never ends, and its process is ended to let the person go.
inline constexpr int dialogs_while_leaving = 10;

// Counts the dialogs of the document a web view shows. A page that opens them in a loop would
// otherwise leave the person nothing but closing the window.
class ScriptDialogLimit {
public:
  // A dialog the page asks for now.
  DialogShowing next();
  // The person chose to prevent the document's further dialogs: until a new document commits,
  // every dialog is suppressed.
  void stop() { stopped_ = true; }
  // The person is leaving or reloading the document. While one of its dialogs is open, or
  // after they were stopped, the page may be looping in them: its dialogs are suppressed from
  // now on, and the one that shows its script will not end asks to end the page. Otherwise the
  // navigation is an ordinary one, whose leave-page question still shows.
  void leave(bool dialog_open);
  // A new document committed in the main frame: its count starts again.
  void new_document() { *this = {}; }

private:
  int asked_ = 0;
  bool stopped_ = false;
  int asked_while_leaving_ = -1;  // none: not leaving
};

// What a dismissed or suppressed dialog answers the page: alert returns, confirm is false,
// prompt is null, and a page that asked to be kept is left (the person is on the way out).
struct DialogAnswer {
  bool confirmed = false;
  std::optional<std::string> text;
  friend bool operator==(const DialogAnswer&, const DialogAnswer&) = default;
};
DialogAnswer dismissed_answer(ScriptDialogKind kind);

// The most of a page's message a dialog shows, in bytes: laying out megabytes of a page's text
// would hold the shell's thread.
inline constexpr std::size_t shown_message_limit = 4096;

// The message as a dialog shows it: whole when it fits `shown_message_limit`, otherwise its start,
// cut between characters, and "…".
std::string shown_message(std::string_view message);

// The words of the choice that stops them.
inline constexpr std::string_view stop_dialogs_label = "Prevent this page from creating more dialogs";

// Whose words a dialog shows, by the origin of the page at `address`, so that a page cannot pass
// them off as the shell's own: "https://a.example says", or "This page says" for a page without
// an origin of its own (data:, about:blank, a sandboxed document).
std::string dialog_heading(std::string_view address);

}  // namespace casement
