#pragma once
// What the engine's context-menu entries that leave the page do. Choosing one is the person's own
// request: a download entry asks where to save, an entry that opens elsewhere hands the address
// to the system as a clicked link would (for a link, the system's browser), a link's address can
// be copied. An entry that could do none of it is not shown, nor the inspector where the window's
// developer tools are off.

#include <string_view>

namespace casement {

enum class MenuEntryKind {
  save,              // download the link, image or media under the pointer
  open_elsewhere,    // open it in a new window
  copy_link,         // copy the link's address
  inspect,           // the engine's inspector
  other,             // anything that stays in the page: the engine's own
};

// What an entry is about.
enum class MenuSubject { none, link, image, media };

enum class MenuEntryVerdict { keep, save, hand_to_system, copy_address, remove };

// `address` is what the entry is about (empty when the engine gives none); `devtools`, whether
// the window's entry turns developer tools on.
MenuEntryVerdict decide_menu_entry(MenuEntryKind kind, std::string_view address, bool devtools);

// The words of an entry the shell carries out itself, the same on every platform; empty where
// the engine's own words stay.
std::string_view menu_entry_label(MenuEntryKind kind, MenuSubject subject);

}  // namespace casement
