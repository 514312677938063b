/*
 * Accepts an address by its outer shape alone: a valid scheme, no spaces or control characters
 * and, after "//", a host that is not empty. The accepted text is kept as given, without any
 * normalising.
 */
#include <casement/url.hpp>

#include <algorithm>

namespace casement {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool valid_scheme(std::string_view scheme) {
  return !scheme.empty() && is_alpha(scheme.front()) &&
         std::all_of(scheme.begin(), scheme.end(), [](char c) {
           return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
         });
}

bool printable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

std::optional<Url> parse_url(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon)) || !printable(text))
    return std::nullopt;
  const auto rest = text.substr(colon + 1);
  if (rest.starts_with("//")) {
    // The search starts past the two slashes. With no path the length is npos - 2, which substr
    // cuts to the end of the text.
    const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    const auto at = authority.rfind('@');
    const auto host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
    // An opening bracket without a closing one gives a length of npos + 1, which wraps to 0: the
    // host is then empty and refused.
    const auto host = host_port.starts_with('[') ? host_port.substr(0, host_port.find(']') + 1)
                                                 : host_port.substr(0, host_port.find(':'));
    if (host.empty()) return std::nullopt;
  }
  return Url{std::string(text)};
}

}  // namespace casement
