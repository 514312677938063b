/*
 * Turns GTK's logical pixels into the physical-pixel JSON that pages get, and finds a window's
 * client area. inner_origin adds the offset from inner_rectangle to the toplevel's screen origin,
 * so both share one notion of the client area.
 */
#include "geometry.hpp"

namespace casement::gtk::core {

// At scale 2 the logical point (10, 20) becomes {"x": 20, "y": 40}.
nlohmann::json physical_position(int x, int y, int scale) {
  return {{"x", x * scale}, {"y", y * scale}};
}

nlohmann::json physical_size(int width, int height, int scale) {
  return {{"width", width * scale}, {"height", height * scale}};
}

GdkRectangle inner_rectangle(GtkWindow* window) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  GdkRectangle area{};
  if (child && gtk_widget_get_realized(child)) {
    // The client area is the child's allocation; with client-side decorations the toplevel
    // also holds the title bar and shadows.
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(child, GTK_WIDGET(window), 0, 0, &x, &y);
    area = {x, y, gtk_widget_get_allocated_width(child), gtk_widget_get_allocated_height(child)};
  } else {
    gtk_window_get_size(window, &area.width, &area.height);
  }
  return area;
}

GdkPoint inner_origin(GtkWindow* window) {
  GdkPoint origin{};
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // An unrealized window has no GdkWindow, so GTK's own position stands in, without the child's
  // offset.
  if (!surface) {
    gtk_window_get_position(window, &origin.x, &origin.y);
    return origin;
  }
  gdk_window_get_origin(surface, &origin.x, &origin.y);
  const GdkRectangle area = inner_rectangle(window);
  origin.x += area.x;
  origin.y += area.y;
  return origin;
}

}  // namespace casement::gtk::core
