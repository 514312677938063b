/*
 * Checks addresses and derives from them the origin that can be compared as text. parse_url looks
 * at the outer shape and keeps the text as given. url_origin starts from that check, then applies
 * stricter rules to host and port and rebuilds a normal form: lower case, without user name or
 * default port. An address that fails a rule, or whose scheme is not in the table, gives the text
 * "null" instead of an error.
 */
#include "url/local_origin.hpp"
#include <casement/url.hpp>

#include <algorithm>
#include <array>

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
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so UTF-8
    // text would be refused without the cast.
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
    const auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    const auto at = authority.rfind('@');
    const auto host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
    const auto host = host_port.starts_with('[') ? host_port.substr(0, host_port.find(']') + 1)
                                                 : host_port.substr(0, host_port.find(':'));
    if (host.empty()) return std::nullopt;
  }
  return Url{std::string(text)};
}

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct TupleScheme {
  std::string_view name;
  std::string_view default_port;  // empty: none
};

// Schemes whose documents have a tuple origin; the local one is registered with an authority.
constexpr std::array<TupleScheme, 6> tuple_schemes{{
    {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"}, {"ftp", "21"}, {local_scheme, ""}}};

bool host_character(char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_'; }

bool valid_host(std::string_view host) {
  if (host.starts_with('[')) {
    // "[]" has two characters, so three is the least that leaves something between the brackets.
    if (host.size() < 3 || !host.ends_with(']')) return false;
    const auto inside = host.substr(1, host.size() - 2);
    return std::all_of(inside.begin(), inside.end(), [](char c) {
      return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    });
  }
  return !host.empty() && std::all_of(host.begin(), host.end(), host_character);
}

}  // namespace

std::string url_origin(std::string_view url) {
  const std::string opaque = "null";
  const auto parsed = parse_url(url);
  if (!parsed) return opaque;
  const auto scheme = lower(parsed->scheme());
  // Lowering keeps the length, so the lowered scheme also measures the original text; the 1 skips
  // the colon.
  const auto rest = url.substr(scheme.size() + 1);
  // A blob's address holds its creator's; never another blob's.
  if (scheme == "blob") return lower(rest.substr(0, 5)) == "blob:" ? opaque : url_origin(rest);
  const auto known = std::find_if(tuple_schemes.begin(), tuple_schemes.end(),
                                  [&](const TupleScheme& s) { return s.name == scheme; });
  if (known == tuple_schemes.end() || !rest.starts_with("//")) return opaque;
  const auto authority = rest.substr(2, rest.find_first_of("/?#\\", 2) - 2);
  const auto at = authority.rfind('@');
  const auto host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
  // Without a port this is npos, so the host runs to the end and the port stays empty. An unclosed
  // bracket gives 0, and valid_host refuses the empty host.
  const auto host_end = host_port.starts_with('[') ? host_port.find(']') + 1 : host_port.find(':');
  const auto host = host_port.substr(0, host_end);
  if (!valid_host(host)) return opaque;
  std::string_view port;
  if (host_end < host_port.size()) {
    if (host_port[host_end] != ':') return opaque;
    port = host_port.substr(host_end + 1);
  }
  if (!std::all_of(port.begin(), port.end(), is_digit)) return opaque;
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  // Texts of five digits each compare in the order of their numbers. Leading zeros must be gone
  // first, or "000080" would be refused for its length.
  if (port.size() > 5 || (port.size() == 5 && port > "65535")) return opaque;
  std::string origin = scheme + "://" + lower(host);
  if (!port.empty() && port != known->default_port) origin += ":" + std::string(port);
  return origin;
}

}  // namespace casement
