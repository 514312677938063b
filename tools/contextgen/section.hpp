#pragma once

#include <string>
#include <vector>

namespace contextgen {

// One part of the generated source: headers it needs, definitions placed in an anonymous
// namespace, and the expression that yields its value inside generate_context().
struct Section {
  std::vector<std::string> includes;
  std::string definitions;
  std::string expression;
};

}  // namespace contextgen
