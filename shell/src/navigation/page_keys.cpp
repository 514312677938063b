/*
 * Maps a key and the modifiers held with it to a history action, a window tool or a find bar step.
 * The three functions are plain lookups without state, and each gives `none` for a press it does
 * not claim. Apart from the mouse's side buttons, modifiers are compared as a whole set, so one
 * extra held key, Super included, makes a chord miss.
 */
#include "navigation/page_keys.hpp"

namespace casement {

PageAction page_action(Key key, Modifiers modifiers) {
  constexpr Modifiers none{};
  constexpr Modifiers alt{.alt = true};
  constexpr Modifiers control{.control = true};
  switch (key) {
    // Side buttons act whatever is held, as a browser's do.
    case Key::back_button: return PageAction::back;
    case Key::forward_button: return PageAction::forward;
    // Exact chords only: the others (Shift+Alt+Left, Ctrl+Shift+R, ...) stay the page's to use.
    case Key::left: return modifiers == alt ? PageAction::back : PageAction::none;
    case Key::right: return modifiers == alt ? PageAction::forward : PageAction::none;
    case Key::f5: return modifiers == none ? PageAction::reload : PageAction::none;
    case Key::r: return modifiers == control ? PageAction::reload : PageAction::none;
    case Key::back: return modifiers == none ? PageAction::back : PageAction::none;
    case Key::forward: return modifiers == none ? PageAction::forward : PageAction::none;
    case Key::refresh: return modifiers == none ? PageAction::reload : PageAction::none;
    default: return PageAction::none;
  }
}

PageTool page_tool(Key key, Modifiers modifiers) {
  constexpr Modifiers none{};
  constexpr Modifiers shift{.shift = true};
  constexpr Modifiers control{.control = true};
  // No key here is also claimed by page_action, so the order in which a caller asks the two does
  // not matter.
  if (key == Key::f && modifiers == control) return PageTool::find;
  if (key == Key::f3 && modifiers == none) return PageTool::find_next;
  if (key == Key::f3 && modifiers == shift) return PageTool::find_previous;
  if (key == Key::p && modifiers == control) return PageTool::print;
  return PageTool::none;
}

FindBarKey find_bar_key(Key key, Modifiers modifiers) {
  constexpr Modifiers none{};
  constexpr Modifiers shift{.shift = true};
  // Enter with Control, Alt or Super held steps nowhere.
  if (key == Key::enter && modifiers == none) return FindBarKey::next;
  if (key == Key::enter && modifiers == shift) return FindBarKey::previous;
  if (key == Key::escape && modifiers == none) return FindBarKey::close;
  return FindBarKey::none;
}

}  // namespace casement
