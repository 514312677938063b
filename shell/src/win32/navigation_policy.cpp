#include "navigation_policy.hpp"

#include "engine_text.hpp"

#include <casement/navigation.hpp>

#include <cstdio>
#include <string>

namespace casement::win32 {
namespace {

// WebView2 reports no mouse button, keys or method with a navigation: a request for a new
// browsing context arrives as its own event instead, so the request says so directly. A form's
// POST to a new window is not told from a GET here.
NavigationRequest request_of(std::string_view url, bool new_context, BOOL user_initiated) {
  return {.url = url, .new_context = new_context, .user_gesture = user_initiated != FALSE};
}

}  // namespace

// Whether the frame may load the request.
bool Launches::carry_out(const NavigationRequest& request) {
  const auto [verdict, refused_because] = gate_.decide(request, GestureClock::now());
  if (!refused_because.empty())
    std::fprintf(stderr, "casement: %s was refused: %s\n", std::string(request.url).c_str(),
                 std::string(refused_because).c_str());
  if (verdict == NavigationVerdict::hand_to_system) {
    std::string url(request.url);
    launcher_.open_url(url, [url](std::optional<std::string> error) {
      if (error) std::fprintf(stderr, "casement: %s could not be opened: %s\n", url.c_str(), error->c_str());
    });
  }
  return verdict == NavigationVerdict::load;
}

bool Launches::navigation(ICoreWebView2NavigationStartingEventArgs* args,
                          std::optional<std::string_view> top_url) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  BOOL user_initiated = FALSE;
  args->get_IsUserInitiated(&user_initiated);
  bool loads = url && carry_out(request_of(*url, false, user_initiated));
  // The local front end never shows inside another site's page, whatever its answer's headers
  // make of it in this engine.
  if (loads && top_url && !may_show_in_frame(*url, *top_url)) loads = false;
  if (!loads) args->put_Cancel(TRUE);
  return loads;
}

void Launches::new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  BOOL user_initiated = FALSE;
  args->get_IsUserInitiated(&user_initiated);
  if (url) carry_out(request_of(*url, true, user_initiated));
  // Handled without a new web view: nothing opens in the engine.
  args->put_Handled(TRUE);
}

}  // namespace casement::win32
