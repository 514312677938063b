#pragma once

#include "app.hpp"

#include <nlohmann/json.hpp>

namespace casement::gtk::core {

// Positions and sizes go to pages in physical pixels: GTK's logical ones times the scale factor.
nlohmann::json physical_position(int x, int y, int scale);
nlohmann::json physical_size(int width, int height, int scale);

// Where the window's client area (its child, the web view) starts on the screen, logical pixels.
GdkPoint inner_origin(GtkWindow* window);
// The size of the client area, logical pixels.
GdkRectangle inner_rectangle(GtkWindow* window);

}  // namespace casement::gtk::core
