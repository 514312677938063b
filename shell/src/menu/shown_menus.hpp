#pragma once
// Which windows and tray icons show which menus, and where a click on them goes.

#include "backend/backend.hpp"
#include "events/listeners.hpp"
#include "menu/model.hpp"
#include "shell/window_registry.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace casement {

// Held by shared pointer: the activation callbacks the backends keep and the menu and tray icon
// resources hold it weakly, so none reaches it once the groups are gone.
class ShownMenus final : public std::enable_shared_from_this<ShownMenus> {
public:
  ShownMenus(const WindowRegistry& windows, EventListeners& listeners)
      : windows_(windows), listeners_(listeners) {}

  // Shows `menu`, which `owner` (a web view) holds, as `window`'s menu bar; none removes the bar.
  // The menu shown before, or the backend's failure (the bar is then unchanged).
  std::variant<MenuNodePtr, std::string> show(const std::string& window, MenuNodePtr menu,
                                              const std::string& owner);
  // Pops `menu` up in `window`; its clicks reach `owner`.
  std::optional<std::string> popup(const std::string& window, const MenuNodePtr& menu,
                                   std::optional<backend::Point> at, const std::string& owner);
  // Shows `menu`, which `owner` holds, as `tray`'s menu; none leaves the icon without one. The
  // tray icon stays known until `tray_gone`.
  void show_in_tray(backend::TrayIcon& tray, MenuNodePtr menu, const std::string& owner);
  // The tray icon is going: it is handed nothing more.
  void tray_gone(const backend::TrayIcon& tray);
  // Hands the windows and tray icons whose menu holds `node` their new snapshot.
  void changed(const MenuNode& node);
  // The menu's resource went: the windows showing it drop their bar, the tray icons their menu.
  void gone(const MenuNode& menu);

private:
  // A window by label (it may close meanwhile), or a tray icon, which says when it goes.
  using Place = std::variant<std::string, backend::TrayIcon*>;
  struct Shown {
    Place place;
    MenuNodePtr menu;
    std::string owner;
  };
  // Hands the place its menu again, or none.
  void hand(const Place& place, const MenuNodePtr& menu, const std::string& owner);
  backend::MenuActivated activation(std::weak_ptr<MenuNode> menu, std::string owner);
  // Takes copies: handing the menu again replaces the callback that holds them.
  void activated(MenuNodePtr menu, std::string owner, std::string id);

  const WindowRegistry& windows_;
  EventListeners& listeners_;
  std::vector<Shown> shown_;
};

}  // namespace casement
