#pragma once
// What the engine's context-menu entries that leave the page do. Choosing one is the person's own
// request: a download entry asks where to save, an entry that opens elsewhere hands the address
// to the system as a clicked link would. An entry that could do neither is not shown.

#include <string_view>

namespace casement {

enum class MenuEntryKind {
  save,              // download the link, image or media under the pointer
  open_elsewhere,    // open it in a new window
  other,             // anything that stays in the page: the engine's own
};

enum class MenuEntryVerdict { keep, save, hand_to_system, remove };

// `address` is what the entry is about (empty when the engine gives none).
MenuEntryVerdict decide_menu_entry(MenuEntryKind kind, std::string_view address);

}  // namespace casement
