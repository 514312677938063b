/*
 * Builds native menus from a menu view and keeps what is needed to act on them. build_menu makes
 * the top menu, and fill walks the entries recursively with one shared BuiltMenu, so command ids
 * run on through submenus. find_command later turns an id back into its entry, and
 * make_accelerator_table makes a table from the collected rows.
 */
#include "menus.hpp"

#include "menu_keys.hpp"
#include "system_message.hpp"
#include "utf8.hpp"

namespace casement::win32 {
namespace {

using backend::MenuEntry;

// Reads the thread's last error, so it must follow the failed call before another one overwrites
// it.
std::string refused(std::string_view what) {
  return std::string(what) + ": " + system_message(GetLastError());
}

// Adds `entries` to `menu`, recording commands, icons and key combinations in `built`.
std::optional<std::string> fill(HMENU menu, const std::vector<MenuEntry>& entries,
                                BuiltMenu& built, int icon_side) {
  for (const auto& entry : entries) {
    std::wstring text = menu_text(entry);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE;
    if (entry.kind == MenuEntry::Kind::separator) {
      item.fType = MFT_SEPARATOR;
    } else {
      item.fMask |= MIIM_STRING | MIIM_ID;
      item.fType = MFT_STRING;
      // The item only points at the text, which therefore has to live until InsertMenuItemW has
      // copied it.
      item.dwTypeData = text.data();
      if (!entry.enabled) item.fState |= MFS_DISABLED;
      if (entry.kind == MenuEntry::Kind::check && entry.checked) item.fState |= MFS_CHECKED;
    }
    if (entry.icon && entry.kind != MenuEntry::Kind::separator) {
      if (Bitmap icon = make_menu_icon(*entry.icon, icon_side)) {
        item.fMask |= MIIM_BITMAP;
        item.hbmpItem = icon.get();
        // The item holds a bare handle; moving the owner into the vector leaves that handle
        // unchanged and keeps the bitmap alive.
        built.icons.push_back(std::move(icon));
      }
    }
    // Owns the submenu until it is attached, so an early return destroys it.
    MenuHandle submenu;
    if (entry.kind == MenuEntry::Kind::submenu) {
      submenu.reset(CreatePopupMenu());
      if (!submenu) return refused("cannot make a submenu");
      if (auto failure = fill(submenu.get(), entry.children, built, icon_side)) return failure;
      item.fMask |= MIIM_SUBMENU;
      item.hSubMenu = submenu.get();
    } else if (entry.kind != MenuEntry::Kind::separator) {
      // The difference is 61438, so the entry added at that size gets id 0xEFFF and the next gets
      // none. Its id stays 0, as a submenu's does, and find_command answers null for that.
      if (built.commands.size() > std::size_t{last_menu_command - first_menu_command}) {
        item.fState |= MFS_DISABLED;  // no command id is left for it
      } else {
        const auto command = static_cast<WORD>(first_menu_command + built.commands.size());
        item.wID = command;
        // Disabled entries take an id too, but add no accelerator row: their keys are shown and
        // not bound.
        built.commands.push_back({entry.id, entry.action, entry.enabled});
        if (entry.accelerator && entry.enabled)
          if (auto row = accelerator_row(*entry.accelerator, command))
            built.accelerators.push_back(*row);
      }
    }
    if (!InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item))
      return refused("cannot add the menu entry \"" + entry.text + "\"");
    // Released only after the insertion succeeded; keeping it would destroy the submenu under its
    // parent.
    submenu.release();  // the menu owns it now
  }
  return std::nullopt;
}

}  // namespace

std::wstring menu_text(const MenuEntry& entry) {
  std::wstring text;
  // "Save & Quit" with control and Q becomes "Save && Quit", a tab, then "Ctrl+Q".
  for (wchar_t c : wide(entry.text)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  if (entry.accelerator) text += L"\t" + accelerator_text(*entry.accelerator);
  return text;
}

std::variant<BuiltMenu, std::string> build_menu(const backend::MenuView& view, MenuForm form,
                                                int icon_side) {
  BuiltMenu built;
  built.menu.reset(form == MenuForm::bar ? CreateMenu() : CreatePopupMenu());
  if (!built.menu) return refused("cannot make a menu");
  if (auto failure = fill(built.menu.get(), view.entries, built, icon_side)) return *failure;
  return built;
}

const MenuCommand* find_command(const BuiltMenu& menu, UINT command) {
  // Rejecting 0 first keeps the unsigned subtraction from wrapping. Id 3 finds commands[2], and
  // the pointer is good only while that vector is unchanged.
  if (command < first_menu_command) return nullptr;
  const std::size_t index = command - first_menu_command;
  return index < menu.commands.size() ? &menu.commands[index] : nullptr;
}

AcceleratorTable make_accelerator_table(std::span<const ACCEL> rows) {
  if (rows.empty()) return nullptr;
  std::vector<ACCEL> copy(rows.begin(), rows.end());  // the call takes a non-const array
  return AcceleratorTable(CreateAcceleratorTableW(copy.data(), static_cast<int>(copy.size())));
}

}  // namespace casement::win32
