#pragma once
// Tray icons on the freedesktop status notifier protocol: each icon is an
// org.kde.StatusNotifierItem on the session bus, which the desktop's status notifier host shows,
// with its menu as com.canonical.dbusmenu beside it.

#include "backend/backend.hpp"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace casement::gtk {

// The failure when no one shows status notifier items.
inline constexpr char no_status_notifier_host[] =
    "the desktop has no status notifier host for tray icons (no org.kde.StatusNotifierWatcher on "
    "the session bus)";

// A new icon on a connection of its own, registered with the desktop's watcher; or why not (no
// session bus, no watcher, a refusal). `serial` tells this process's icons apart in their bus
// names; `quit` is what a Quit entry of its menu does. Every call it waits for is bounded by a
// short timeout.
std::variant<std::unique_ptr<backend::TrayIcon>, std::string> create_status_notifier_item(
    backend::TrayIconSettings settings, backend::TrayClicked clicked, std::function<void()> quit,
    unsigned serial);

}  // namespace casement::gtk
