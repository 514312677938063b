/*
 * Keeps menus as trees of shared nodes and copies them into snapshots for the backends.
 * insert_children grows a tree and refuses cycles, which lets contains and entry_of recurse to an
 * end; menu_view then turns the tree under a menu into plain entries. Two constant tables map
 * kinds to their names and give the predefined items their action, text and shortcut.
 */
#include "menu/model.hpp"

#include "menu/accelerator.hpp"

#include <algorithm>
#include <array>

namespace casement {
namespace {

constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kind_names{{
    {MenuKind::menu, "menu"},   {MenuKind::submenu, "submenu"}, {MenuKind::item, "item"},
    {MenuKind::check, "check"}, {MenuKind::icon, "icon"},       {MenuKind::predefined, "predefined"}}};

struct Predefined {
  std::string_view name;
  backend::MenuAction action;
  std::string_view text;
  std::string_view accelerator;  // empty: none
};
using backend::MenuAction;
constexpr std::array<Predefined, 13> predefined{{
    {"separator", MenuAction::none, "", ""},
    {"copy", MenuAction::copy, "Copy", "Ctrl+C"},
    {"cut", MenuAction::cut, "Cut", "Ctrl+X"},
    {"paste", MenuAction::paste, "Paste", "Ctrl+V"},
    {"select_all", MenuAction::select_all, "Select All", "Ctrl+A"},
    {"undo", MenuAction::undo, "Undo", "Ctrl+Z"},
    {"redo", MenuAction::redo, "Redo", "Ctrl+Shift+Z"},
    {"minimize", MenuAction::minimize, "Minimize", ""},
    {"maximize", MenuAction::maximize, "Maximize", ""},
    {"fullscreen", MenuAction::fullscreen, "Toggle Full Screen", "F11"},
    {"close_window", MenuAction::close_window, "Close Window", "Ctrl+W"},
    {"quit", MenuAction::quit, "Quit", "Ctrl+Q"},
    {"about", MenuAction::about, "About", ""},
}};

backend::MenuEntry entry_of(const MenuNode& node) {
  using Kind = backend::MenuEntry::Kind;
  backend::MenuEntry entry;
  // The first match decides, so a separator stays one whatever its kind. Icon and predefined nodes
  // have no test of their own and become item unless an earlier one holds.
  entry.kind = node.separator          ? Kind::separator
               : node.holds_children() ? Kind::submenu
               : node.kind == MenuKind::check ? Kind::check
                                              : Kind::item;
  entry.id = node.id;
  entry.text = node.text;
  entry.enabled = node.enabled;
  entry.checked = node.checked;
  entry.accelerator = node.accelerator;
  entry.icon = node.icon;
  entry.action = node.action;
  for (const auto& child : node.children) entry.children.push_back(entry_of(*child));
  return entry;
}

}  // namespace

std::string_view page_name(MenuKind kind) {
  for (const auto& [k, name] : kind_names)
    if (k == kind) return name;
  return {};
}

std::optional<MenuKind> menu_kind(std::string_view name) {
  for (const auto& [kind, n] : kind_names)
    if (n == name) return kind;
  return std::nullopt;
}

// Compares addresses, not ids, and a node counts as containing itself.
bool contains(const MenuNode& root, const MenuNode& node) {
  if (&root == &node) return true;
  return std::any_of(root.children.begin(), root.children.end(),
                     [&](const MenuNodePtr& child) { return contains(*child, node); });
}

std::optional<std::string> insert_children(MenuNode& menu, std::size_t position,
                                           const std::vector<MenuNodePtr>& children) {
  // All children are checked before any is inserted, so a refusal leaves the menu unchanged. If
  // submenu A holds B, putting A into B is refused, because contains(A, B) is true.
  for (const auto& child : children) {
    if (child->kind == MenuKind::menu) return std::string("a menu cannot be an item of another menu; use a submenu");
    if (contains(*child, menu)) return std::string("a menu cannot contain itself");
  }
  // A position past the end appends: 10 in a menu of three becomes 3.
  position = std::min(position, menu.children.size());
  menu.children.insert(menu.children.begin() + static_cast<std::ptrdiff_t>(position),
                       children.begin(), children.end());
  return std::nullopt;
}

MenuNodePtr predefined_item(std::string_view name, std::string_view about) {
  const auto found = std::find_if(predefined.begin(), predefined.end(),
                                  [&](const Predefined& p) { return p.name == name; });
  // An unknown name gives null, so callers must test the result.
  if (found == predefined.end()) return nullptr;
  auto node = std::make_shared<MenuNode>();
  node->kind = MenuKind::predefined;
  node->action = found->action;
  node->separator = name == "separator";
  node->text = found->text;
  // With "Notes" as `about`, the text becomes "About Notes".
  if (found->action == MenuAction::about && !about.empty()) node->text += " " + std::string(about);
  // std::get throws if the parse failed, so every shortcut in the table must be one
  // parse_accelerator accepts.
  if (!found->accelerator.empty())
    node->accelerator = std::get<backend::Accelerator>(parse_accelerator(found->accelerator));
  return node;
}

// The menu's own node is left out; its children become the top-level entries.
backend::MenuView menu_view(const MenuNode& menu) {
  backend::MenuView view;
  for (const auto& child : menu.children) view.entries.push_back(entry_of(*child));
  return view;
}

}  // namespace casement
