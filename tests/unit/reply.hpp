#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace unit {

// What a command group answered, as the page would see it: the value, or the failure text.
struct Reply {
  bool ok = false;
  nlohmann::json value;
  friend bool operator==(const Reply&, const Reply&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Reply& r) {
    return out << (r.ok ? "ok " : "failure ") << r.value.dump();
  }
};

inline Reply ok(nlohmann::json value) { return {true, std::move(value)}; }
inline Reply failure(std::string text) { return {false, std::move(text)}; }

}  // namespace unit
