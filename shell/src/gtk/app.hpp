#pragma once

#include "gobject_ptr.hpp"

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace casement::gtk {

// One top-level window and the web view that fills it, labelled alike.
class NativeWindow final : public backend::Window, public backend::Webview {
public:
  NativeWindow(std::string label, GtkWindow* window, WebKitWebView* webview)
      : label(std::move(label)), window(window), webview(webview) {}

  const std::string label;
  GtkWindow* const window;       // owned by GTK until destroyed
  WebKitWebView* const webview;  // child of window

  // backend::Window
  backend::WindowFlags flags() const override;
  std::string title() const override;
  // The web view's too: GTK gives a window's children its scale.
  double scale() const override;
  backend::Rect outer() const override;
  backend::Rect inner() const override;
  std::optional<backend::Monitor> monitor() const override;
  std::optional<backend::ScreenPoint> cursor() const override;
  void toggle_maximize() override;
  // A menu bar goes above the web view, which keeps filling the rest of the window.
  std::optional<std::string> set_menu(std::optional<backend::MenuView> menu,
                                      backend::MenuActivated activated) override;
  std::optional<std::string> popup_menu(backend::MenuView menu, std::optional<backend::Point> at,
                                        backend::MenuActivated activated) override;
  // The menu bar shown now; null when there is none.
  GtkWidget* menu_bar() const { return menu_bar_; }
  // What a Quit entry does; the backend sets it.
  std::function<void()> quit;
  // backend::Webview
  std::string window_label() const override { return label; }
  backend::Rect bounds() const override;
  bool toggle_devtools() override;
  void load(const std::string& url) override;
  void run_script(const std::string& script) override;

private:
  GtkWidget* menu_bar_ = nullptr;               // owned by GTK inside the window
  GObjectPtr<GtkAccelGroup> menu_accelerators_;  // the bar's key combinations
};

// The GTK + WebKitGTK backend: the web contexts, the windows and the GTK main loop.
// Lives on the main thread; GTK must have been initialised.
class App final : public backend::Backend {
public:
  App(backend::Host& host, std::string extension_directory, bool sandboxed);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::vector<std::unique_ptr<NativeWindow>>& native_windows() const { return windows_; }
  NativeWindow* native_window(std::string_view label) const;

  int run() override;
  void quit(int status) override;
  void create_window(const WindowConfig& entry, const std::optional<std::string>& parent) override;
  std::vector<std::string> windows() const override;
  std::vector<std::string> webviews() const override { return windows(); }
  backend::Window* window(std::string_view label) override { return native_window(label); }
  backend::Webview* webview(std::string_view label) override { return native_window(label); }
  std::vector<backend::Monitor> monitors() const override;
  std::optional<backend::Monitor> primary_monitor() const override;
  Theme theme() const override;
  std::unique_ptr<const PlatformDirectories> directories() const override;
  // A status notifier item on the session bus (status_notifier.hpp).
  std::variant<std::unique_ptr<backend::TrayIcon>, std::string> create_tray_icon(
      backend::TrayIconSettings settings, backend::TrayClicked clicked) override;

  const AppContext& context() const { return host_.context(); }

private:
  WebKitWebContext* web_context(bool ephemeral);
  GVariant* extension_data() const;
  void forget(GtkWindow* window);

  backend::Host& host_;
  std::string extension_directory_;
  bool sandboxed_ = false;
  int status_ = 0;
  GObjectPtr<WebKitWebContext> shared_context_;
  GObjectPtr<WebKitWebContext> ephemeral_context_;
  std::vector<std::unique_ptr<NativeWindow>> windows_;
  unsigned trays_made_ = 0;  // tells the tray icons' bus names apart
};

}  // namespace casement::gtk
