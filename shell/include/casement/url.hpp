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

// The serialised origin of the document at `url`, as a browser writes it ("https://a.example",
// "casement://localhost", "http://[::1]:8080"): scheme and host in lower case, the scheme's
// default port left out, user name and password dropped; a blob: address has its creator's
// origin. "null" for every other address (data:, about:, file:, ...) and for anything this
// cannot read with certainty, so that a doubtful address never counts as a tuple origin.
std::string url_origin(std::string_view url);

}  // namespace casement
