// How many of a document's script dialogs the shell shows, and what a dialog it does not show
// answers, as tables.
#include "page_requests/script_dialogs.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace casement {
void PrintTo(DialogShowing showing, std::ostream* out) {
  const char* names[] = {"shown", "offer_to_stop", "suppressed"};
  *out << names[static_cast<int>(showing)];
}
}  // namespace casement

namespace {

using casement::DialogShowing;
using casement::ScriptDialogKind;
using casement::ScriptDialogLimit;

constexpr auto plain = casement::plain_dialogs_per_document;

// What happens to a web view's dialogs, step by step: 'd' a dialog asked for, 's' the person
// takes the offer to stop them, 'L' leaves or reloads the page (a history or reload key) while a
// dialog is open, 'l' with none open, 'n' a new document commits.
std::vector<DialogShowing> run(const std::string& steps) {
  ScriptDialogLimit limit;
  std::vector<DialogShowing> shown;
  for (char step : steps) {
    if (step == 'd') shown.push_back(limit.next());
    if (step == 's') limit.stop();
    if (step == 'L' || step == 'l') limit.leave(step == 'L');
    if (step == 'n') limit.new_document();
  }
  return shown;
}

TEST(ScriptDialogs, TheFirstFewShowThenEachOffersToStopUntilStoppedOrANewDocument) {
  static_assert(plain == 3, "the table below counts three plain dialogs");
  static_assert(casement::dialogs_while_leaving == 10, "the table below ends a page at its tenth");
  const auto S = DialogShowing::shown;
  const auto O = DialogShowing::offer_to_stop;
  const auto X = DialogShowing::suppressed;
  const auto E = DialogShowing::end_page;
  const auto X9 = std::vector<DialogShowing>(9, X);
  const auto join = [](std::vector<std::vector<DialogShowing>> parts) {
    std::vector<DialogShowing> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    const char* what;
    std::string steps;
    std::vector<DialogShowing> shown;
  } cases[] = {
      {"the first few are plain", "ddd", {S, S, S}},
      {"then each offers to stop", "dddddd", {S, S, S, O, O, O}},
      {"the offer taken stops the rest", "ddddsddd", {S, S, S, O, X, X, X}},
      {"a key stops them at once, before any offer", "dsdd", {S, X, X}},
      {"stopped before the first", "sdd", {X, X}},
      {"a new document counts again", "ddddnddddd", {S, S, S, O, S, S, S, O, O}},
      {"a new document ends the stop", "ddddsdndd", {S, S, S, O, X, S, S}},
      {"a stop lasts through any number", "sdddddddd", {X, X, X, X, X, X, X, X}},
      {"new documents alone count nothing", "nnnddd", {S, S, S}},
      {"leaving from a dialog suppresses, and a page that keeps asking is ended once",
       "dL" + std::string(12, 'd'), join({{S}, X9, {E, X, X}})},
      {"leaving after the offer was taken", "ddddsl" + std::string(10, 'd'), join({{S, S, S, O}, X9, {E}})},
      {"leaving twice goes on counting", "dLddddlddddddd", join({{S}, X9, {E, X}})},
      {"a page that asks a few times while left is not ended", "dLddd", {S, X, X, X}},
      {"a new document ends the leaving", "dLddndddd", {S, X, X, S, S, S, O}},
      // An ordinary navigation: the page's question whether to leave it still shows.
      {"leaving without a dialog open changes nothing", "ddldddd", {S, S, S, O, O, O}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.steps), c.shown) << c.steps;
  }
}

TEST(ScriptDialogs, ADialogNotShownAnswersAsDismissedAndLetsThePersonLeave) {
  const struct {
    ScriptDialogKind kind;
    bool confirmed;
  } cases[] = {
      {ScriptDialogKind::alert, false},
      {ScriptDialogKind::confirm, false},  // confirm() is false
      {ScriptDialogKind::prompt, false},   // prompt() is null
      {ScriptDialogKind::leave_page, true},  // the page is left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const auto answer = casement::dismissed_answer(c.kind);
    EXPECT_EQ(answer.confirmed, c.confirmed);
    EXPECT_FALSE(answer.text.has_value());
  }
}

TEST(ScriptDialogs, TheHeadingNamesThePagesOriginOrNoOne) {
  const struct {
    const char* address;
    const char* heading;
  } cases[] = {
      {"https://community.example.org/t/1?x=y#z", "https://community.example.org says"},
      {"http://127.0.0.1:8080/trap", "http://127.0.0.1:8080 says"},
      {"https://user:secret@Example.ORG:443/", "https://example.org says"},
      {"casement://localhost/index.html", "casement://localhost says"},
      {"data:text/html,<p>Vintrel says</p>", "This page says"},
      {"about:blank", "This page says"},
      {"", "This page says"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(casement::dialog_heading(c.address), c.heading);
  }
}

TEST(ScriptDialogs, AMessageShowsWholeUpToItsLimitThenCutBetweenCharacters) {
  const auto limit = casement::shown_message_limit;
  const std::string fits(limit, 'a');
  const std::string two_bytes = "\u00e9";
  const struct {
    const char* what;
    std::string message;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"at the limit", fits, fits},
      {"one byte over", fits + "b", fits + "\u2026"},
      {"a character across the limit", std::string(limit - 1, 'a') + two_bytes,
       std::string(limit - 1, 'a') + "\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(casement::shown_message(c.message), c.shown);
  }
}

}  // namespace
