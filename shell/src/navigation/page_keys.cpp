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
    case Key::other: return PageAction::none;
  }
  return PageAction::none;
}

}  // namespace casement
