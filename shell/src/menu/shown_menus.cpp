/*
 * Records which menu each window bar and tray icon shows, and routes clicks back to the page that
 * owns it. show and show_in_tray replace a place's record; changed hands fresh snapshots to the
 * recorded places, and gone empties them. A click enters through the callback from activation,
 * flips matching check items in the shared model, refreshes the places that show the menu and then
 * reaches the owner's "menu" listeners.
 */
#include "menu/shown_menus.hpp"

#include "events/delivery.hpp"

#include <algorithm>

namespace casement {
namespace {

// The check items with `id` under `node` flip, as the platform's own check marks did.
bool flip_checks(MenuNode& node, const std::string& id) {
  bool flipped = false;
  for (const auto& child : node.children) {
    if (child->kind == MenuKind::check && child->id == id) {
      child->checked = !child->checked;
      flipped = true;
    }
    // The recursive call stands first so that it runs even after a match; the other way round, the
    // short circuit would skip the remaining subtrees.
    flipped = flip_checks(*child, id) || flipped;
  }
  return flipped;
}

}  // namespace

backend::MenuActivated ShownMenus::activation(std::weak_ptr<MenuNode> menu, std::string owner) {
  // Weak captures keep the backend's callback from holding the menu alive; when there is no menu
  // to show, the pointer is empty and the callback does nothing.
  return [self = weak_from_this(), menu = std::move(menu), owner = std::move(owner)](const std::string& id) {
    const auto shown = self.lock();
    const auto root = menu.lock();
    if (shown && root) shown->activated(root, owner, id);  // copies
  };
}

void ShownMenus::activated(MenuNodePtr menu, std::string owner, std::string id) {
  if (flip_checks(*menu, id)) changed(*menu);
  // Only the web view that made the menu hears of it.
  backend::Webview* webview = windows_.webview(owner);
  if (!webview) return;
  for (const auto& listener : listeners_.all())
    if (listener.event == "menu" && listener.webview == owner) deliver(*webview, listener, id);
}

std::variant<MenuNodePtr, std::string> ShownMenus::show(const std::string& window, MenuNodePtr menu,
                                                        const std::string& owner) {
  backend::Window* target = windows_.window(window);
  if (!target) return "window `" + window + "` not found";
  std::optional<backend::MenuView> view;
  if (menu) view = menu_view(*menu);
  // A failure returns before shown_ is touched, so the record still matches the bar on screen.
  if (auto failure = target->set_menu(std::move(view), activation(menu, owner))) return *failure;

  const auto found = std::find_if(shown_.begin(), shown_.end(),
                                  [&](const Shown& s) { return s.place == Place(window); });
  MenuNodePtr previous;
  if (found != shown_.end()) {
    previous = std::move(found->menu);
    shown_.erase(found);
  }
  if (menu) shown_.push_back({window, std::move(menu), owner});
  return previous;
}

std::optional<std::string> ShownMenus::popup(const std::string& window, const MenuNodePtr& menu,
                                             std::optional<backend::Point> at,
                                             const std::string& owner) {
  backend::Window* target = windows_.window(window);
  if (!target) return "window `" + window + "` not found";
  // A popup gets no record in shown_, so later calls to changed and gone do not reach it.
  return target->popup_menu(menu_view(*menu), at, activation(menu, owner));
}

void ShownMenus::show_in_tray(backend::TrayIcon& tray, MenuNodePtr menu, const std::string& owner) {
  // The record keeps a bare pointer, so tray_gone must run before the icon is destroyed, or
  // changed and gone would call through it.
  const Place place = &tray;
  std::erase_if(shown_, [&](const Shown& s) { return s.place == place; });
  hand(place, menu, owner);
  if (menu) shown_.push_back({place, std::move(menu), owner});
}

void ShownMenus::tray_gone(const backend::TrayIcon& tray) {
  std::erase_if(shown_, [&](const Shown& s) {
    const auto* shown_in = std::get_if<backend::TrayIcon*>(&s.place);
    return shown_in && *shown_in == &tray;
  });
}

void ShownMenus::hand(const Place& place, const MenuNodePtr& menu, const std::string& owner) {
  std::optional<backend::MenuView> view;
  backend::MenuActivated activated;
  if (menu) {
    view = menu_view(*menu);
    activated = activation(menu, owner);
  }
  if (auto* tray = std::get_if<backend::TrayIcon*>(&place))
    return (*tray)->set_menu(std::move(view), std::move(activated));
  // A window that closed meanwhile has nothing to show it in.
  if (backend::Window* window = windows_.window(std::get<std::string>(place)))
    window->set_menu(std::move(view), std::move(activated));
}

void ShownMenus::changed(const MenuNode& node) {
  // The node may be the root itself or lie at any depth below it, so an item shared by two bars
  // refreshes both.
  for (const auto& s : shown_)
    if (contains(*s.menu, node)) hand(s.place, s.menu, s.owner);
}

void ShownMenus::gone(const MenuNode& menu) {
  std::erase_if(shown_, [&](const Shown& s) {
    // Compares the root by identity: a closed submenu stays inside the shown menus that merely
    // contain it.
    if (s.menu.get() != &menu) return false;
    hand(s.place, nullptr, s.owner);
    return true;
  });
}

}  // namespace casement
