/*
 * Decides what becomes of a context-menu entry and how it is worded. Saving and opening elsewhere
 * are judged by decide_navigation, so the menu follows the same address rules as navigation.
 */
#include "navigation/context_menu.hpp"

#include "navigation/navigation.hpp"

namespace casement {

MenuEntryVerdict decide_menu_entry(MenuEntryKind kind, std::string_view address, bool devtools) {
  switch (kind) {
    case MenuEntryKind::other:
      return MenuEntryVerdict::keep;
    case MenuEntryKind::inspect:
      return devtools ? MenuEntryVerdict::keep : MenuEntryVerdict::remove;
    case MenuEntryKind::copy_link:
      return address.empty() ? MenuEntryVerdict::remove : MenuEntryVerdict::copy_address;
    case MenuEntryKind::save:
      // What the window could load, it can save.
      return !address.empty() && decide_navigation({.url = address}) == NavigationVerdict::load
                 ? MenuEntryVerdict::save
                 : MenuEntryVerdict::remove;
    case MenuEntryKind::open_elsewhere:
      // Asked as a clicked link wanting a new window; an address that gets another verdict, even
      // load, loses its entry.
      return decide_navigation({.url = address, .new_context = true, .user_gesture = true}) ==
                     NavigationVerdict::hand_to_system
                 ? MenuEntryVerdict::hand_to_system
                 : MenuEntryVerdict::remove;
  }
  return MenuEntryVerdict::remove;
}

std::string_view menu_entry_label(MenuEntryKind kind, MenuSubject subject) {
  if (kind == MenuEntryKind::copy_link) return "Copy Link Address";
  if (kind == MenuEntryKind::open_elsewhere && subject == MenuSubject::link)
    return "Open Link in Browser";
  // An image or media entry that opens elsewhere lands here and keeps the engine's words.
  return {};
}

}  // namespace casement
