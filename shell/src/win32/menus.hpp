#pragma once
// Win32 menus built from the core's menu snapshots: the menu, the bitmaps its entries show, the
// entry behind each command id and the key combinations a menu bar binds.

#include "backend/backend.hpp"
#include "menu_icon.hpp"

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace casement::win32 {

struct DestroyMenuHandle {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
// Destroying a menu destroys its submenus with it: only the top one is owned.
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, DestroyMenuHandle>;

struct DestroyAccelerators {
  void operator()(HACCEL table) const { ::DestroyAcceleratorTable(table); }
};
using AcceleratorTable = std::unique_ptr<std::remove_pointer_t<HACCEL>, DestroyAccelerators>;

// What choosing one entry means.
struct MenuCommand {
  std::string id;
  backend::MenuAction action = backend::MenuAction::none;
  bool enabled = true;
};

// Command ids run from here; 0 is what a pop-up answers when nothing was chosen, and ids from
// 0xF000 are the system menu's.
inline constexpr WORD first_menu_command = 1;
inline constexpr WORD last_menu_command = 0xEFFF;

struct BuiltMenu {
  std::vector<Bitmap> icons;  // drawn by the menu: declared first, so they go after it
  MenuHandle menu;
  std::vector<MenuCommand> commands;  // commands[i] has the command id first_menu_command + i
  std::vector<ACCEL> accelerators;    // rows for the entries' key combinations
};

enum class MenuForm { bar, popup };

// The menu for `view`; the failure names what the system refused. Entries past the last command
// id are shown disabled. Icons are made `icon_side` pixels square.
std::variant<BuiltMenu, std::string> build_menu(const backend::MenuView& view, MenuForm form,
                                                int icon_side);

// The entry behind a command id; null for an id the menu does not have.
const MenuCommand* find_command(const BuiltMenu& menu, UINT command);

// Null when there are no rows.
AcceleratorTable make_accelerator_table(std::span<const ACCEL> rows);

// The text Windows shows for an entry: "&" doubled (a single one marks the mnemonic) and the
// key combination after a tab.
std::wstring menu_text(const backend::MenuEntry& entry);

}  // namespace casement::win32
