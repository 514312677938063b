#pragma once

namespace casement {

// The few keys and buttons the shell acts on for the page, as every backend reports them.
enum class Key {
  other,
  left,             // an arrow key (also on the keypad)
  right,
  f5,
  r,                // the letter, whatever its case
  back,             // a keyboard's own Back, Forward and Refresh keys
  forward,
  refresh,
  back_button,      // the mouse's back and forward buttons (X buttons 8 and 9, XBUTTON1 and 2)
  forward_button,
};

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class PageAction { none, back, forward, reload };

// What a key or button press does to the page's history, as the Windows engine does by default:
// Alt+Left and Alt+Right, the mouse's side buttons, F5 and Ctrl+R. Everything else goes to the page.
PageAction page_action(Key key, Modifiers modifiers);

}  // namespace casement
