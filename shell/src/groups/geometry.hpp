#pragma once

#include "backend/backend.hpp"

#include <nlohmann/json.hpp>

namespace casement {

// Positions and sizes go to pages in physical pixels: the platform's logical ones times the scale.
nlohmann::json physical_position(backend::Point point, double scale);
nlohmann::json physical_size(backend::Size size, double scale);
// {name, size, position, scaleFactor, workArea {position, size}}
nlohmann::json monitor_json(const backend::Monitor& monitor);
// Whether the point, in physical pixels, lies on the monitor.
bool monitor_holds(const backend::Monitor& monitor, double x, double y);

}  // namespace casement
