#pragma once
// A tray icon a page made, as the resource table holds it: the platform's icon, the page's name
// for it, and where presses on it go.

#include "backend/backend.hpp"
#include "events/listeners.hpp"
#include "menu/shown_menus.hpp"
#include "resources/resource_table.hpp"
#include "shell/window_registry.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace casement {

class TrayIconResource final : public Resource {
public:
  static constexpr std::string_view kind_name = "tray icon";

  // Asks the platform for the icon; its failure when it has none to give.
  static std::variant<std::unique_ptr<TrayIconResource>, std::string> create(
      backend::Backend& backend, const WindowRegistry& windows, EventListeners& events,
      std::weak_ptr<ShownMenus> shown, std::string owner, backend::TrayIconSettings settings);
  // Its menu is forgotten before the platform's icon goes.
  ~TrayIconResource() override;
  TrayIconResource(const TrayIconResource&) = delete;
  TrayIconResource& operator=(const TrayIconResource&) = delete;

  std::string_view kind() const override { return kind_name; }
  const std::string& id() const { return id_; }
  backend::TrayIcon& icon() { return *icon_; }
  // Shows `menu` (a menu or submenu node) as the icon's menu; null takes it away.
  void show_menu(MenuNodePtr menu);

private:
  friend ResourceId add_tray_icon(ResourceTable&, std::unique_ptr<TrayIconResource>);
  TrayIconResource(const WindowRegistry& windows, EventListeners& events,
                   std::weak_ptr<ShownMenus> shown, std::string owner, std::string id)
      : windows_(windows), events_(events), shown_(std::move(shown)), owner_(std::move(owner)),
        id_(std::move(id)) {}
  void clicked(const backend::TrayClick& click) const;

  const WindowRegistry& windows_;
  EventListeners& events_;
  std::weak_ptr<ShownMenus> shown_;
  std::string owner_;  // the web view that made it, the only one that hears of its presses
  std::string id_;
  ResourceId rid_ = 0;
  std::unique_ptr<backend::TrayIcon> icon_;  // calls `clicked` while it lives
};

// Puts the icon into the table as `owner`'s; its resource id, which its events carry.
ResourceId add_tray_icon(ResourceTable& table, std::unique_ptr<TrayIconResource> icon);

// What a `tray` listener is given for a press: {"id", "rid", "type": "Click", "button": "Left" |
// "Middle" | "Right", "position": {"x", "y"}}.
nlohmann::json tray_event(std::string_view id, ResourceId rid, const backend::TrayClick& click);

}  // namespace casement
