// Which key and button presses move through the page's history or reload it, as a table.
#include "navigation/page_keys.hpp"

#include <gtest/gtest.h>

namespace casement {
void PrintTo(PageAction action, std::ostream* out) {
  const char* names[] = {"none", "back", "forward", "reload"};
  *out << names[static_cast<int>(action)];
}
}  // namespace casement

namespace {

using casement::Key;
using casement::Modifiers;
using casement::PageAction;

TEST(PageKeys, MapExactChordsToHistoryActions) {
  const Modifiers none{};
  const Modifiers alt{.alt = true};
  const Modifiers control{.control = true};
  const Modifiers shift{.shift = true};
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
  for (const auto& c : cases) {
    EXPECT_EQ(casement::page_action(c.key, c.modifiers), c.action)
        << "key " << static_cast<int>(c.key) << " shift " << c.modifiers.shift << " control "
        << c.modifiers.control << " alt " << c.modifiers.alt << " super " << c.modifiers.super;
  }
}

}  // namespace
