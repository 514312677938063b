/*
 * Turns menu nodes into resources a page can name by number, and those numbers back into nodes.
 * add_menu_resource wraps a node in the handle class for its kind and stores it in the table;
 * find_menu_entry reads a page's pair and passes it to find_menu_node, whose typed lookup checks
 * the kind. Handle and node both record the number, so a closing handle can tell whether the node
 * still names it.
 */
#include "menu/resources.hpp"

#include <casement/arguments.hpp>

#include <limits>

namespace casement {
namespace {

template <MenuKind K>
std::variant<MenuNodePtr, std::string> find_as(const ResourceTable& table, ResourceId rid,
                                               std::string_view webview) {
  auto found = table.find<MenuResource<K>>(rid, webview);
  if (auto* failure = std::get_if<std::string>(&found)) return std::move(*failure);
  // Copies the shared pointer, so the caller's node outlives the resource if that closes.
  return std::get<MenuResource<K>*>(found)->node();
}

template <MenuKind K>
std::unique_ptr<MenuHandle> make(MenuNodePtr node, std::weak_ptr<ShownMenus> shown) {
  return std::make_unique<MenuResource<K>>(std::move(node), std::move(shown));
}

}  // namespace

MenuHandle::~MenuHandle() {
  // A node can be handed out again under a newer number: added as 3 and then as 7, it keeps 7 when
  // 3 closes.
  if (node_->rid == rid_) node_->rid = 0;
  // Tray icons show submenus as well as menus.
  if (!node_->holds_children()) return;
  if (auto shown = shown_.lock()) shown->gone(*node_);
}

ResourceId add_menu_resource(ResourceTable& table, std::string webview, MenuNodePtr node,
                             std::weak_ptr<ShownMenus> shown) {
  std::unique_ptr<MenuHandle> handle;
  switch (node->kind) {
    case MenuKind::menu: handle = make<MenuKind::menu>(node, std::move(shown)); break;
    case MenuKind::submenu: handle = make<MenuKind::submenu>(node, std::move(shown)); break;
    case MenuKind::item: handle = make<MenuKind::item>(node, std::move(shown)); break;
    case MenuKind::check: handle = make<MenuKind::check>(node, std::move(shown)); break;
    case MenuKind::icon: handle = make<MenuKind::icon>(node, std::move(shown)); break;
    case MenuKind::predefined: handle = make<MenuKind::predefined>(node, std::move(shown)); break;
  }
  // Taken before the handle moves into the table, which gives out the number; only the pointer
  // moves, so the reference still holds for setting rid_.
  MenuHandle& added = *handle;
  const ResourceId rid = table.add(std::move(webview), std::move(handle));
  added.rid_ = rid;
  node->rid = rid;
  return rid;
}

std::variant<MenuNodePtr, std::string> find_menu_node(const ResourceTable& table, ResourceId rid,
                                                      std::string_view webview, MenuKind kind) {
  switch (kind) {
    case MenuKind::menu: return find_as<MenuKind::menu>(table, rid, webview);
    case MenuKind::submenu: return find_as<MenuKind::submenu>(table, rid, webview);
    case MenuKind::item: return find_as<MenuKind::item>(table, rid, webview);
    case MenuKind::check: return find_as<MenuKind::check>(table, rid, webview);
    case MenuKind::icon: return find_as<MenuKind::icon>(table, rid, webview);
    case MenuKind::predefined: return find_as<MenuKind::predefined>(table, rid, webview);
  }
  return ResourceTable::invalid(rid);
}

std::variant<MenuNodePtr, std::string> find_menu_entry(const ResourceTable& table,
                                                       const nlohmann::json& pair,
                                                       std::string_view webview) {
  // Each step needs the one before: pair[1] is read only once a two-element array with a number
  // first is certain, and a known kind implies that rid has a value.
  const auto rid = pair.is_array() && pair.size() == 2 ? whole_number(pair[0]) : std::nullopt;
  const auto kind = rid && pair[1].is_string() ? menu_kind(pair[1].get<std::string>()) : std::nullopt;
  if (!kind || *rid > std::numeric_limits<ResourceId>::max())
    return "invalid type: " + describe(pair) + ", expected a [rid, kind] pair";
  return find_menu_node(table, static_cast<ResourceId>(*rid), webview, *kind);
}

}  // namespace casement
