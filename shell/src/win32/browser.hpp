#pragma once
// The WebView2 half of the Windows backend as its window half sees it: the runtime's environment,
// started once, and the web view it puts into each window.

#include "backend/backend.hpp"

#include <windows.h>

#include <memory>
#include <optional>
#include <variant>

namespace casement::win32 {

// The web view inside one window, filling its client area. It makes its controller as soon as it
// is created and keeps loads and scripts asked for before then until the controller is there.
class BrowserView : public backend::Webview {
public:
  // The window's client area changed size or position (physical pixels).
  virtual void fit(const RECT& client) = 0;
  // The window moved on the screen: the engine places its own pop-ups and reads accessibility
  // positions from the window's place, which it is not told of otherwise.
  virtual void moved() = 0;
  // The window is being destroyed: the view lets go of the engine's objects first.
  virtual void close() = 0;
  // The window was activated or given the keyboard: the page takes it, as the engine does not
  // on its own.
  virtual void focus() = 0;
};

// Sent by a view to its window for a key the engine reports while the page has the keyboard:
// wParam the virtual key, lParam the key message's own (bit 29: Alt held). The window answers 1
// when its menu bar binds the key and has posted the entry's command, else 0.
inline constexpr UINT menu_key_message = WM_APP + 2;

// The started runtime. Lives on the main (UI) thread, as long as any view it made.
class Browser {
public:
  virtual ~Browser() = default;
  // The web view for the window `window`, made from the entry (its label, devtools, background
  // colour). Incognito would need controller options this backend does not use: a build for
  // Windows refuses it.
  virtual std::unique_ptr<BrowserView> make_view(HWND window, const WindowConfig& entry) = 0;
  // The failure that ended the event loop during start-up (start_up.hpp), if one did.
  virtual std::optional<RunError> start_failure() const { return std::nullopt; }
};

// Loads the installed runtime and starts its environment with the local origin's scheme, pumping
// this thread's messages until the engine has answered. A missing, too old or broken runtime
// comes back as the failure that names what is missing.
std::variant<std::unique_ptr<Browser>, RunError> start_browser(backend::Host& host);

}  // namespace casement::win32
