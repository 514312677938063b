// Which key and button presses move through the page's history or reload it, which open the
// window's find bar and print dialog, and what the find bar says of its matches, as tables.
#include "navigation/find_in_page.hpp"
#include "navigation/page_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace casement {
void PrintTo(PageAction action, std::ostream* out) {
  const char* names[] = {"none", "back", "forward", "reload"};
  *out << names[static_cast<int>(action)];
}
void PrintTo(PageTool tool, std::ostream* out) {
  const char* names[] = {"none", "find", "find_next", "find_previous", "print"};
  *out << names[static_cast<int>(tool)];
}
void PrintTo(FindBarKey key, std::ostream* out) {
  const char* names[] = {"none", "next", "previous", "close"};
  *out << names[static_cast<int>(key)];
}
}  // namespace casement

namespace {

using casement::FindBarKey;
using casement::Key;
using casement::Modifiers;
using casement::PageAction;
using casement::PageTool;

const Modifiers none{};
const Modifiers alt{.alt = true};
const Modifiers control{.control = true};
const Modifiers shift{.shift = true};

std::string chord(Key key, Modifiers modifiers) {
  return "key " + std::to_string(static_cast<int>(key)) + " shift " +
         std::to_string(modifiers.shift) + " control " + std::to_string(modifiers.control) +
         " alt " + std::to_string(modifiers.alt) + " super " + std::to_string(modifiers.super);
}

TEST(PageKeys, MapExactChordsToHistoryActions) {
  const struct {
    Key key;
    Modifiers modifiers;
    PageAction action;
  } cases[] = {
      {Key::left, alt, PageAction::back},
      {Key::right, alt, PageAction::forward},
      {Key::f5, none, PageAction::reload},
      {Key::r, control, PageAction::reload},
      {Key::back, none, PageAction::back},
      {Key::forward, none, PageAction::forward},
      {Key::refresh, none, PageAction::reload},
      {Key::back_button, none, PageAction::back},
      {Key::forward_button, none, PageAction::forward},
      // The side buttons act whatever is held.
      {Key::back_button, control, PageAction::back},
      {Key::forward_button, shift, PageAction::forward},
      // Everything else stays the page's: arrows move the caret, a plain R is typed.
      {Key::left, none, PageAction::none},
      {Key::right, none, PageAction::none},
      {Key::left, control, PageAction::none},
      {Key::left, {.shift = true, .alt = true}, PageAction::none},
      {Key::right, {.control = true, .alt = true}, PageAction::none},
      {Key::left, {.alt = true, .super = true}, PageAction::none},
      {Key::r, none, PageAction::none},
      {Key::r, shift, PageAction::none},
      {Key::r, alt, PageAction::none},
      {Key::r, {.shift = true, .control = true}, PageAction::none},
      {Key::f5, control, PageAction::none},
      {Key::f5, alt, PageAction::none},
      {Key::back, alt, PageAction::none},
      {Key::other, none, PageAction::none},
      {Key::other, alt, PageAction::none},
      {Key::other, control, PageAction::none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::page_action(c.key, c.modifiers), c.action) << chord(c.key, c.modifiers);
}

// The tools' keys act on no history, and the history keys open no tool.
TEST(PageKeys, MapExactChordsToTheWindowsTools) {
  const struct {
    Key key;
    Modifiers modifiers;
    PageTool tool;
  } cases[] = {
      {Key::f, control, PageTool::find},
      {Key::f3, none, PageTool::find_next},
      {Key::f3, shift, PageTool::find_previous},
      {Key::p, control, PageTool::print},
      // A plain F or P is typed; other chords stay the page's.
      {Key::f, none, PageTool::none},
      {Key::p, none, PageTool::none},
      {Key::f, shift, PageTool::none},
      {Key::f, {.shift = true, .control = true}, PageTool::none},
      {Key::p, {.shift = true, .control = true}, PageTool::none},
      {Key::f, {.control = true, .alt = true}, PageTool::none},
      {Key::p, alt, PageTool::none},
      {Key::f3, control, PageTool::none},
      {Key::f3, {.shift = true, .control = true}, PageTool::none},
      {Key::f3, alt, PageTool::none},
      // Enter and Escape are the find bar's own, not the window's.
      {Key::enter, none, PageTool::none},
      {Key::escape, none, PageTool::none},
      {Key::r, control, PageTool::none},
      {Key::f5, none, PageTool::none},
      {Key::other, control, PageTool::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(casement::page_tool(c.key, c.modifiers), c.tool) << chord(c.key, c.modifiers);
    if (c.tool != PageTool::none) {
      EXPECT_EQ(casement::page_action(c.key, c.modifiers), PageAction::none)
          << chord(c.key, c.modifiers);
    }
  }
}

TEST(PageKeys, MapTheFindBarsKeys) {
  const struct {
    Key key;
    Modifiers modifiers;
    FindBarKey action;
  } cases[] = {
      {Key::enter, none, FindBarKey::next},
      {Key::enter, shift, FindBarKey::previous},
      {Key::escape, none, FindBarKey::close},
      {Key::enter, control, FindBarKey::none},
      {Key::enter, alt, FindBarKey::none},
      {Key::escape, shift, FindBarKey::none},
      // F3 reaches the window before the field: it is the window's.
      {Key::f3, none, FindBarKey::none},
      {Key::f, none, FindBarKey::none},
      {Key::other, none, FindBarKey::none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::find_bar_key(c.key, c.modifiers), c.action) << chord(c.key, c.modifiers);
}

TEST(FindInPage, CountsMatchesInWords) {
  const std::pair<unsigned, const char*> cases[] = {
      {0, "No matches"},
      {1, "1 match"},
      {2, "2 matches"},
      {3, "3 matches"},
      {1000, "1000 matches"},
      // The engine stops counting at the limit and says so with a count over it.
      {1001, "More than 1000 matches"},
      {4294967295u, "More than 1000 matches"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(casement::match_count_text(count), text) << count;
}

}  // namespace
