#pragma once
// Navigations and requests for new windows, as WebView2 reports them, handed to the portable
// navigation rules (navigation/navigation.hpp); the verdict carried out here.

#include "webview2.hpp"

#include "navigation/launches.hpp"

#include <casement/opener.hpp>

#include <optional>
#include <string_view>

namespace casement::win32 {

// Where one web view's navigations and requests for new windows go. The engine's windows keep
// their input to themselves, so the person's presses are not seen here: the gate has only the
// engine's word that a request is the user's, and lets one launch through per gesture lifetime.
class Launches {
public:
  // The launcher must outlive this.
  explicit Launches(opener::Launcher& launcher) : launcher_(launcher) {}

  // A navigation about to start in the top document (`top_url` none) or in a frame inside the
  // top document at `top_url`. Cancels it unless it is to load; true when it loads.
  bool navigation(ICoreWebView2NavigationStartingEventArgs* args,
                  std::optional<std::string_view> top_url);

  // window.open or a link to a new browsing context. The window has no second web view to give:
  // the address opens in the system or not at all, and the page's window.open returns null.
  void new_window(ICoreWebView2NewWindowRequestedEventArgs* args);

  // Whether the person's gesture is fresh, for decisions of the view's own.
  const GestureGate& gate() const { return gate_; }

private:
  bool carry_out(const NavigationRequest& request);

  opener::Launcher& launcher_;
  GestureGate gate_{false};
};

}  // namespace casement::win32
