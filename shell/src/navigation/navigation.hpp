#pragma once
// Where a page's navigations and requests for new windows go. One decision for every backend:
// the backend reports what the engine says about the request and carries out the verdict.

#include <chrono>
#include <string_view>

namespace casement {

// How long a person's press lets a page act for them (launch a handler, start a download): as
// long as the engine's own transient user activation.
inline constexpr std::chrono::seconds gesture_lifetime{5};

// One request to load an address, as the engine reports it.
// The same rules hold in every frame of the window.
struct NavigationRequest {
  std::string_view url;
  // The page asked for a new browsing context: target="_blank" or another new name, window.open.
  bool new_context = false;
  // A click on a link, with the mouse button (1 primary, 2 middle, 0 none) and the keys held.
  bool link_click = false;
  unsigned mouse_button = 0;
  bool ctrl = false;
  bool shift = false;
  // The user's own click or key press led to it, not a script on its own.
  bool user_gesture = false;
  // It sends a body (a form's POST), which no other program can be handed with the address.
  bool post = false;
  // The press behind it landed in a frame sandboxed without the right to open windows or to
  // navigate the top frame: browsers hand nothing from such a frame to another program.
  bool sandboxed = false;
};

enum class NavigationVerdict {
  load,            // the frame loads the address
  hand_to_system,  // the system's default handler opens it; the page stays as it is
  refuse,          // nothing happens; the page stays as it is
};

// The verdict for one request. The window shows web pages only: a new browsing context the user
// asked for opens in the system's browser or mail or telephone handler, anything else without
// the user is refused as a pop-up, mail and telephone addresses never replace the page, and an
// address of any other scheme is neither loaded nor launched. A request with a body is never
// handed over: the system would get the bare address, as a GET.
NavigationVerdict decide_navigation(const NavigationRequest& request);

// Whether a frame whose sandbox attribute holds `tokens` may have the system open what it asks
// for, as browsers decide: with allow-popups or one of the allow-top-navigation tokens.
bool sandbox_allows_launch(std::string_view tokens);

// Whether a frame inside the window's top document may show the document it was answered with
// from `url`, while the top frame shows `top_url`: the local front end never shows inside another
// site's page, where that site's buttons could lie over it.
bool may_show_in_frame(std::string_view url, std::string_view top_url);

}  // namespace casement
