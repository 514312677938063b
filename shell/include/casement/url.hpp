#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace casement {

// An absolute URL that passed the generic-syntax check; kept as the exact text it came from.
struct Url {
  std::string text;
  std::string_view scheme() const { return std::string_view(text).substr(0, text.find(':')); }
  friend bool operator==(const Url&, const Url&) = default;
};

// Accepts "scheme:rest" with a valid scheme, no whitespace or control characters, and a
// non-empty host when the rest starts with "//". Anything else yields nothing.
std::optional<Url> parse_url(std::string_view text);

}  // namespace casement
