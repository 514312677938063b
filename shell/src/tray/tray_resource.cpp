/*
 * Ties a platform tray icon to the web view that made it: a press goes from the platform's
 * callback to `clicked`, becomes a JSON payload and is delivered to the owner's "tray" listeners.
 * `create` comes first, then `add_tray_icon`, which sets the resource id those payloads carry. The
 * shown menus are held weakly, so menu work is skipped once they are gone.
 */
#include "tray/tray_resource.hpp"

#include "events/delivery.hpp"

#include <utility>

namespace casement {
namespace {

std::string_view button_name(backend::TrayClick::Button button) {
  switch (button) {
    case backend::TrayClick::Button::left: return "Left";
    case backend::TrayClick::Button::middle: return "Middle";
    case backend::TrayClick::Button::right: return "Right";
  }
  return "";
}

}  // namespace

std::variant<std::unique_ptr<TrayIconResource>, std::string> TrayIconResource::create(
    backend::Backend& backend, const WindowRegistry& windows, EventListeners& events,
    std::weak_ptr<ShownMenus> shown, std::string owner, backend::TrayIconSettings settings) {
  std::unique_ptr<TrayIconResource> resource(
      new TrayIconResource(windows, events, std::move(shown), std::move(owner), settings.id));
  // The platform's icon lives inside the resource, so its presses never reach a resource that went.
  auto made = backend.create_tray_icon(std::move(settings),
                                       [self = resource.get()](const backend::TrayClick& click) {
                                         // The raw pointer stays good when the resource later
                                         // moves into the table, because only the unique_ptr
                                         // changes hands and the object stays where it is.
                                         self->clicked(click);
                                       });
  if (auto* failure = std::get_if<std::string>(&made)) return std::move(*failure);
  resource->icon_ = std::get<std::unique_ptr<backend::TrayIcon>>(std::move(made));
  return resource;
}

TrayIconResource::~TrayIconResource() {
  // No icon when the platform refused to make one.
  if (!icon_) return;
  // Members are destroyed after this body, so the icon passed here is still alive.
  if (auto shown = shown_.lock()) shown->tray_gone(*icon_);
}

void TrayIconResource::show_menu(MenuNodePtr menu) {
  if (auto shown = shown_.lock()) shown->show_in_tray(*icon_, std::move(menu), owner_);
}

void TrayIconResource::clicked(const backend::TrayClick& click) const {
  // Looked up by label on each press rather than kept as a pointer, so a press after the web view
  // has left the registry is dropped.
  backend::Webview* webview = windows_.webview(owner_);
  if (!webview) return;
  const auto payload = tray_event(id_, rid_, click);
  for (const auto& listener : events_.all())
    if (listener.event == "tray" && listener.webview == owner_) deliver(*webview, listener, payload);
}

ResourceId add_tray_icon(ResourceTable& table, std::unique_ptr<TrayIconResource> icon) {
  // Taken before the move below, which leaves `icon` null; the reference still names the same
  // object, now owned by the table.
  TrayIconResource& added = *icon;
  // Copied, because the resource still needs its own `owner_` to find its web view and listeners.
  std::string owner = added.owner_;
  added.rid_ = table.add(std::move(owner), std::move(icon));
  return added.rid_;
}

nlohmann::json tray_event(std::string_view id, ResourceId rid, const backend::TrayClick& click) {
  return {{"id", id},
          {"rid", rid},
          {"type", "Click"},
          {"button", button_name(click.button)},
          {"position", {{"x", click.position.x}, {"y", click.position.y}}}};
}

}  // namespace casement
