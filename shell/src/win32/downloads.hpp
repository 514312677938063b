#pragma once
// The downloads a page starts in one web view, by the portable rules (download/download.hpp):
// only an address a gesture of the person's asked for may ask where to save it, in the system's
// save dialog with its own confirmation before replacing a file; anything else is cancelled
// before the engine writes a byte.

#include "event_tokens.hpp"
#include "posted_work.hpp"
#include "webview2.hpp"

#include "navigation/gestures.hpp"

#include <memory>
#include <optional>
#include <string>

namespace casement::win32 {

// The save dialog, owned by `owner`, opened in the download folder and offering `name`: the path
// the person chose, or nothing when they cancelled. Runs the dialog's own message loop.
std::optional<std::wstring> ask_where_to_save(HWND owner, const std::wstring& name);

class Downloads {
public:
  // The dialog belongs to `owner`; `gate` is the view's own (navigation_policy.hpp) and outlives
  // this.
  Downloads(HWND owner, const GestureGate& gate);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;
  // A download still waiting for its dialog is cancelled.
  ~Downloads();

  // A navigation of the top document starts; called before the launch rules spend the gesture.
  void navigation(ICoreWebView2NavigationStartingEventArgs* args);
  // A new document replaced the page: the gestures that asked for addresses lapse.
  void page_changed();
  // Decides every download `webview` starts.
  void listen(ICoreWebView2* webview, EventTokens& tokens);

private:
  struct Desk;
  std::shared_ptr<Desk> desk_;
  PostedWork later_;
};

}  // namespace casement::win32
