#pragma once

namespace casement {

// The few keys and buttons the shell acts on for the page, as every backend reports them.
enum class Key {
  other,
  left,             // an arrow key (also on the keypad)
  right,
  f5,
  r,                // the letters, whatever their case
  f,
  p,
  f3,
  enter,            // Return, or Enter on the keypad
  escape,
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

enum class PageTool { none, find, find_next, find_previous, print };

// The keys of the window's own tools for the page, taken before the page sees them like the
// history keys: Ctrl+F opens the find bar, F3 and Shift+F3 go to the next and previous match,
// Ctrl+P opens the print dialog.
PageTool page_tool(Key key, Modifiers modifiers);

enum class FindBarKey { none, next, previous, close };

// What a key does in the find bar's text field: Enter the next match, Shift+Enter the previous
// one, Escape closes the bar. The rest is typing.
FindBarKey find_bar_key(Key key, Modifiers modifiers);

}  // namespace casement
