#include "url/local_origin.hpp"
#include "navigation/navigation.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace casement {
namespace {

// The scheme in lower case, or nothing when the text does not start with one.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '+' || c == '-' || c == '.';
    if (!allowed) return {};
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme;
}

bool one_of(std::string_view scheme, std::span<const std::string_view> schemes) {
  return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

// What a frame of the window may show: web pages, the local front end, and the documents pages
// make for themselves.
constexpr std::array<std::string_view, 6> web_schemes = {"http", "https", local_scheme,
                                                         "about", "data", "blob"};
constexpr std::array<std::string_view, 2> handler_schemes = {"mailto", "tel"};
constexpr std::array<std::string_view, 4> system_schemes = {"http", "https", "mailto", "tel"};

bool asks_for_new_context(const NavigationRequest& request) {
  // Ctrl, Shift or the middle button on a link mean "somewhere else", as in a browser.
  return request.new_context ||
         (request.link_click && (request.mouse_button == 2 || request.ctrl || request.shift));
}

}  // namespace

NavigationVerdict decide_navigation(const NavigationRequest& request) {
  const std::string scheme = scheme_of(request.url);
  const bool may_hand_over = request.user_gesture && !request.post && !request.sandboxed;
  if (asks_for_new_context(request))
    return may_hand_over && one_of(scheme, system_schemes) ? NavigationVerdict::hand_to_system
                                                           : NavigationVerdict::refuse;
  if (one_of(scheme, handler_schemes))
    return may_hand_over ? NavigationVerdict::hand_to_system : NavigationVerdict::refuse;
  return one_of(scheme, web_schemes) ? NavigationVerdict::load : NavigationVerdict::refuse;
}

bool sandbox_allows_launch(std::string_view tokens) {
  constexpr std::array<std::string_view, 4> rights = {
      "allow-popups", "allow-top-navigation", "allow-top-navigation-by-user-activation",
      "allow-top-navigation-to-custom-protocols"};
  constexpr std::string_view space = " \t\n\f\r";
  for (auto start = tokens.find_first_not_of(space); start != std::string_view::npos;) {
    const auto end = std::min(tokens.find_first_of(space, start), tokens.size());
    std::string token(tokens.substr(start, end - start));
    for (char& c : token)  // the attribute's tokens are ASCII case-insensitive
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (one_of(token, rights)) return true;
    start = tokens.find_first_not_of(space, end);
  }
  return false;
}

bool may_show_in_frame(std::string_view url, std::string_view top_url) {
  return !is_local_address(url) || is_local_address(top_url);
}

}  // namespace casement
