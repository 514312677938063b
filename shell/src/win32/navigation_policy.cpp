#include "navigation_policy.hpp"

#include "engine_text.hpp"

#include "navigation/navigation.hpp"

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

// The backend logs to standard error, whatever the level.
void log_line(LogLevel, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

// Whether the frame may load the request.
bool Launches::carry_out(const NavigationRequest& request) {
  return casement::carry_out(request, gate_, GestureClock::now(), launcher_, log_line);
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
