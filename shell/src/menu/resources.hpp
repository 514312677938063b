#pragma once
// What a page holds of the menu model: one resource per node it made or was handed, of a class
// per kind so that the table's lookups check the kind the page names.

#include "menu/model.hpp"
#include "menu/shown_menus.hpp"
#include "resources/resource_table.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace casement {

class MenuHandle : public Resource {
public:
  MenuHandle(MenuNodePtr node, std::weak_ptr<ShownMenus> shown)
      : node_(std::move(node)), shown_(std::move(shown)) {}
  // The node stays in the menus that hold it; a menu leaves the windows and tray icons that show
  // it.
  ~MenuHandle() override;
  MenuHandle(const MenuHandle&) = delete;
  MenuHandle& operator=(const MenuHandle&) = delete;

  const MenuNodePtr& node() const { return node_; }

private:
  friend ResourceId add_menu_resource(ResourceTable&, std::string, MenuNodePtr, std::weak_ptr<ShownMenus>);
  MenuNodePtr node_;
  std::weak_ptr<ShownMenus> shown_;
  ResourceId rid_ = 0;
};

constexpr std::string_view resource_kind_name(MenuKind kind) {
  switch (kind) {
    case MenuKind::menu: return "menu";
    case MenuKind::submenu: return "submenu";
    case MenuKind::item: return "menu item";
    case MenuKind::check: return "check menu item";
    case MenuKind::icon: return "icon menu item";
    case MenuKind::predefined: return "predefined menu item";
  }
  return "";
}

template <MenuKind K>
class MenuResource final : public MenuHandle {
public:
  static constexpr std::string_view kind_name = resource_kind_name(K);
  using MenuHandle::MenuHandle;
  std::string_view kind() const override { return kind_name; }
};

// A new resource of `webview` for `node`, which becomes the one the node names.
ResourceId add_menu_resource(ResourceTable& table, std::string webview, MenuNodePtr node,
                             std::weak_ptr<ShownMenus> shown);

// The node behind `rid` when `webview` holds it as a `kind`; otherwise the failure the page sees.
std::variant<MenuNodePtr, std::string> find_menu_node(const ResourceTable& table, ResourceId rid,
                                                      std::string_view webview, MenuKind kind);

// The node a page's `[rid, kind]` pair names, which `webview` must hold; otherwise the failure
// (for a value that is no such pair: "invalid type: ..., expected a [rid, kind] pair").
std::variant<MenuNodePtr, std::string> find_menu_entry(const ResourceTable& table,
                                                       const nlohmann::json& pair,
                                                       std::string_view webview);

}  // namespace casement
