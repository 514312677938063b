#pragma once

#include <casement/config.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contextgen {

// C++ expressions that rebuild a value of the record in the generated source. An optional is
// either std::nullopt or its value's expression, which converts on assignment.
std::string cpp_value(std::string_view text);
std::string cpp_value(bool value);
std::string cpp_value(double value);
std::string cpp_value(const std::vector<std::string>& values);
std::string cpp_value(const casement::Color& color);

template <class T>
std::string cpp_value(const std::optional<T>& value) {
  return value ? cpp_value(*value) : "std::nullopt";
}

}  // namespace contextgen
