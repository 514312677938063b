#include "navigation_policy.hpp"

#include "engine_text.hpp"

#include <casement/navigation.hpp>

#include <cstdio>
#include <string>

namespace casement::win32 {
namespace {

// WebView2 reports no mouse button or keys with a navigation: a request for a new browsing
// context arrives as its own event instead, so the request says so directly.
NavigationRequest request_of(std::string_view url, bool new_context, BOOL user_initiated) {
  return {.url = url, .new_context = new_context, .user_gesture = user_initiated != FALSE};
}

// Whether the frame may load the request.
bool carry_out(const NavigationRequest& request, opener::Launcher& launcher) {
  const auto verdict = decide_navigation(request);
  if (verdict == NavigationVerdict::hand_to_system) {
    std::string url(request.url);
    launcher.open_url(url, [url](std::optional<std::string> error) {
      if (error) std::fprintf(stderr, "casement: %s could not be opened: %s\n", url.c_str(), error->c_str());
    });
  }
  return verdict == NavigationVerdict::load;
}

}  // namespace

bool carry_out_navigation(ICoreWebView2NavigationStartingEventArgs* args, opener::Launcher& launcher,
                          std::optional<std::string_view> top_url) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  BOOL user_initiated = FALSE;
  args->get_IsUserInitiated(&user_initiated);
  bool loads = url && carry_out(request_of(*url, false, user_initiated), launcher);
  // The local front end never shows inside another site's page, whatever its answer's headers
  // make of it in this engine.
  if (loads && top_url && !may_show_in_frame(*url, *top_url)) loads = false;
  if (!loads) args->put_Cancel(TRUE);
  return loads;
}

void carry_out_new_window(ICoreWebView2NewWindowRequestedEventArgs* args, opener::Launcher& launcher) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  BOOL user_initiated = FALSE;
  args->get_IsUserInitiated(&user_initiated);
  if (url) carry_out(request_of(*url, true, user_initiated), launcher);
  // Handled without a new web view: nothing opens in the engine.
  args->put_Handled(TRUE);
}

}  // namespace casement::win32
