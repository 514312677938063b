#include "navigation/context_menu.hpp"

#include "navigation/navigation.hpp"

namespace casement {

MenuEntryVerdict decide_menu_entry(MenuEntryKind kind, std::string_view address) {
  switch (kind) {
    case MenuEntryKind::other:
      return MenuEntryVerdict::keep;
    case MenuEntryKind::save:
      // What the window could load, it can save.
      return !address.empty() && decide_navigation({.url = address}) == NavigationVerdict::load
                 ? MenuEntryVerdict::save
                 : MenuEntryVerdict::remove;
    case MenuEntryKind::open_elsewhere:
      return decide_navigation({.url = address, .new_context = true, .user_gesture = true}) ==
                     NavigationVerdict::hand_to_system
                 ? MenuEntryVerdict::hand_to_system
                 : MenuEntryVerdict::remove;
  }
  return MenuEntryVerdict::remove;
}

}  // namespace casement
