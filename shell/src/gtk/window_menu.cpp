// A window's menu bar and its pop-up menus, built from the core's snapshots.
#include "native_window.hpp"
#include "menus.hpp"

#include <utility>

namespace casement::gtk {

std::optional<std::string> NativeWindow::set_menu(std::optional<backend::MenuView> menu,
                                                  backend::MenuActivated activated) {
  if (menu_bar_) gtk_widget_destroy(std::exchange(menu_bar_, nullptr));
  if (menu_accelerators_) gtk_window_remove_accel_group(window, menu_accelerators_.get());
  menu_accelerators_.reset();
  if (!menu) return std::nullopt;

  menu_accelerators_.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(window, menu_accelerators_.get());
  auto target = std::make_shared<const MenuTarget>(MenuTarget{window, webview, quit, std::move(activated)});
  menu_bar_ = gtk_menu_bar_new();
  fill_menu(GTK_MENU_SHELL(menu_bar_), menu->entries, target, menu_accelerators_.get());
  gtk_box_pack_start(content, menu_bar_, FALSE, FALSE, 0);
  gtk_box_reorder_child(content, menu_bar_, 0);
  gtk_widget_show_all(menu_bar_);
  return std::nullopt;
}

std::optional<std::string> NativeWindow::popup_menu(backend::MenuView menu,
                                                    std::optional<backend::Point> at,
                                                    backend::MenuActivated activated) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (!surface || !gtk_widget_get_mapped(GTK_WIDGET(window)))
    return std::string("the window is not shown");
  auto target = std::make_shared<const MenuTarget>(MenuTarget{window, webview, quit, std::move(activated)});
  GtkWidget* popup = gtk_menu_new();
  fill_menu(GTK_MENU_SHELL(popup), menu.entries, target, nullptr);
  gtk_widget_show_all(popup);
  // Attached to the window, which owns it until it is destroyed: once it closes, after the
  // chosen item's activation has run.
  gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(window), nullptr);
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkWidget* closed) {
                     g_idle_add_full(
                         G_PRIORITY_DEFAULT_IDLE,
                         +[](gpointer data) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(data));
                           return G_SOURCE_REMOVE;
                         },
                         g_object_ref(closed), g_object_unref);
                   }),
                   nullptr);

  // Placed against the toplevel's surface: GTK finds no pointer of its own when the call did not
  // come from an input event, as a page's call never does.
  GdkRectangle rect{0, 0, 1, 1};
  if (at) {
    // The point is in the client area, which sits inside the toplevel's surface (client-side
    // decorations put a title bar and shadows around it).
    if (GtkWidget* client = gtk_bin_get_child(GTK_BIN(window)))
      gtk_widget_translate_coordinates(client, GTK_WIDGET(window), 0, 0, &rect.x, &rect.y);
    rect.x += at->x;
    rect.y += at->y;
  } else if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface))) {
    if (GdkDevice* pointer = gdk_seat_get_pointer(seat))
      gdk_window_get_device_position(surface, pointer, &rect.x, &rect.y, nullptr);
  }
  gtk_menu_popup_at_rect(GTK_MENU(popup), surface, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  return std::nullopt;
}

}  // namespace casement::gtk
