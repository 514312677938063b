#pragma once
// One top-level Win32 window made from a window entry, holding the web view that fills it.

#include "browser.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace casement::win32 {

// Makes the process per-monitor DPI aware, so that windows are sized and placed in physical
// pixels and each monitor's scale is its own. The image's manifest says nothing about DPI, so it
// is done here, before the first window; a second call changes nothing.
void become_dpi_aware();

class NativeWindow final : public backend::Window {
public:
  // Called once, while the window is being destroyed and after its view was closed.
  using Destroyed = std::function<void(NativeWindow&)>;

  // Makes the window, its view (from `browser`) and shows it as the entry says. `owner` is the
  // parent window, or null. The text names the failure when the system makes no window.
  static std::variant<std::unique_ptr<NativeWindow>, std::string> create(
      const WindowConfig& entry, const std::optional<WindowIcon>& icon, HWND owner,
      Browser& browser, Destroyed destroyed);

  // Destroys a window still open without telling anyone (the backend is going).
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  const std::string& label() const { return label_; }
  // Null once the window is destroyed.
  HWND handle() const { return window_; }
  BrowserView& view() const { return *view_; }

  backend::WindowFlags flags() const override;
  std::string title() const override;
  double scale() const override;
  backend::Rect outer() const override;
  backend::Rect inner() const override;
  std::optional<backend::Monitor> monitor() const override;
  std::optional<backend::ScreenPoint> cursor() const override;
  void toggle_maximize() override;
  // Menus are not built on this platform yet: both answer that.
  std::optional<std::string> set_menu(std::optional<backend::MenuView> menu,
                                      backend::MenuActivated activated) override;
  std::optional<std::string> popup_menu(backend::MenuView menu, std::optional<backend::Point> at,
                                        backend::MenuActivated activated) override;

private:
  // The entry's limits on the client area, in logical pixels.
  struct Limits {
    std::optional<double> min_width, min_height, max_width, max_height;
  };
  struct DestroyIcon {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
  };
  using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIcon>;

  NativeWindow(std::string label, Limits limits, Destroyed destroyed)
      : label_(std::move(label)), limits_(limits), destroyed_(std::move(destroyed)) {}

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void fit_view() const;
  void limit(MINMAXINFO& info) const;
  void enter_fullscreen();
  void on_destroy();

  const std::string label_;
  const Limits limits_;
  Destroyed destroyed_;
  Icon icon_;  // used by the window: declared before it, so it goes after
  HWND window_ = nullptr;
  std::unique_ptr<BrowserView> view_;
  // The window's styles from before it went fullscreen; none while it is not.
  std::optional<LONG_PTR> style_before_fullscreen_;
};

}  // namespace casement::win32
