#pragma once
// GTK menus built from the core's menu snapshots: a window's menu bar and pop-up menus.

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

namespace casement::gtk {

// What a menu's entries act on: the predefined ones on the window and its web view, the others
// through the core's activation callback.
struct MenuTarget {
  GtkWindow* window;
  WebKitWebView* webview;
  std::function<void()> quit;
  backend::MenuActivated activated;
};

// Adds the entries to `shell`. With `accelerators`, each entry's key combination is bound in that
// group as well as shown; without, it is only shown (pop-up menus).
void fill_menu(GtkMenuShell* shell, const std::vector<backend::MenuEntry>& entries,
               const std::shared_ptr<const MenuTarget>& target, GtkAccelGroup* accelerators);

}  // namespace casement::gtk
