/*
 * Overloads that spell each value type as a C++ expression; the text, list and optional forms
 * build on one another.
 */
#include "cpp_values.hpp"

#include "cpp_text.hpp"

#include <cstdio>

namespace contextgen {

std::string cpp_value(std::string_view text) { return "std::string(" + cpp_string_view(text) + ")"; }

std::string cpp_value(bool value) { return value ? "true" : "false"; }

std::string cpp_value(double value) {
  char out[64];
  // 17 significant digits bring back the exact double: 0.1 is written as 0.10000000000000001. A
  // whole value such as 2.0 is written as 2, an integer literal.
  std::snprintf(out, sizeof out, "%.17g", value);
  return out;
}

std::string cpp_value(const std::vector<std::string>& values) {
  std::string out = "std::vector<std::string>{";
  for (const auto& v : values) out += cpp_value(std::string_view(v)) + ", ";
  return out + "}";
}

std::string cpp_value(const casement::Color& c) {
  return "casement::Color{" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
         std::to_string(c.b) + ", " + std::to_string(c.a) + "}";
}

}  // namespace contextgen
