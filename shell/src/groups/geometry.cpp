/*
 * Converts logical geometry to physical pixels for pages and tests points against a monitor's
 * scaled area.
 */
#include "geometry.hpp"

#include <cmath>
#include <cstdint>

namespace casement {
namespace {

// Halves round away from zero: 5 at scale 1.5 is 7.5 and gives 8, and -5 gives -8.
std::int64_t physical(int logical, double scale) { return std::llround(logical * scale); }

}  // namespace

nlohmann::json physical_position(backend::Point point, double scale) {
  return {{"x", physical(point.x, scale)}, {"y", physical(point.y, scale)}};
}

nlohmann::json physical_size(backend::Size size, double scale) {
  return {{"width", physical(size.width, scale)}, {"height", physical(size.height, scale)}};
}

nlohmann::json monitor_json(const backend::Monitor& m) {
  return {{"name", m.name ? nlohmann::json(*m.name) : nlohmann::json(nullptr)},
          {"size", physical_size(m.area.size, m.scale)},
          {"position", physical_position(m.area.position, m.scale)},
          {"scaleFactor", m.scale},
          {"workArea",
           {{"position", physical_position(m.work_area.position, m.scale)},
            {"size", physical_size(m.work_area.size, m.scale)}}}};
}

// The bounds are left unrounded, and the right and bottom edges are excluded: x 0 and width 100 at
// scale 1.5 hold 0 up to but not including 150.
bool monitor_holds(const backend::Monitor& m, double x, double y) {
  const auto& a = m.area;
  return x >= a.position.x * m.scale && x < (a.position.x + a.size.width) * m.scale &&
         y >= a.position.y * m.scale && y < (a.position.y + a.size.height) * m.scale;
}

}  // namespace casement
