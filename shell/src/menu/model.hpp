#pragma once
// The portable menu model: menus, submenus and their items as shared nodes. A menu holds its
// children by shared pointer, and so does each resource a page holds: an item sits in several
// menus, and closing its resource leaves it in the menus that hold it. No node contains itself,
// so shared ownership never forms a cycle.

#include "backend/backend.hpp"
#include "resources/resource_table.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

enum class MenuKind { menu, submenu, item, check, icon, predefined };

// The kind as pages name it ("menu", "submenu", "item", "check", "icon", "predefined").
std::string_view page_name(MenuKind kind);
std::optional<MenuKind> menu_kind(std::string_view page_name);

struct MenuNode {
  MenuKind kind = MenuKind::item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<backend::Accelerator> accelerator;
  std::shared_ptr<const RgbaImage> icon;
  // What a predefined item does; separators are predefined items that do nothing.
  backend::MenuAction action = backend::MenuAction::none;
  bool separator = false;
  std::vector<std::shared_ptr<MenuNode>> children;  // menus and submenus only
  // The resource the page holds for this node now; 0 when it closed it (or never had one).
  ResourceId rid = 0;

  bool holds_children() const { return kind == MenuKind::menu || kind == MenuKind::submenu; }
};

using MenuNodePtr = std::shared_ptr<MenuNode>;

// Whether `node` is `root` or lies anywhere below it.
bool contains(const MenuNode& root, const MenuNode& node);

// Puts `children` into `menu` at `position` (at the end when past it), all or none: the failure
// when one of them is a menu (only submenus nest) or holds `menu` (a menu never contains itself).
std::optional<std::string> insert_children(MenuNode& menu, std::size_t position,
                                           const std::vector<MenuNodePtr>& children);

// A predefined item by its page name ("separator", "copy", ...), with its usual text and keys;
// none for a name the shell does not know. `about` names the application in the About item.
MenuNodePtr predefined_item(std::string_view name, std::string_view about);

// The portable snapshot the backends show.
backend::MenuView menu_view(const MenuNode& menu);

}  // namespace casement
