#pragma once

#include "gobject_ptr.hpp"

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace casement::gtk {

// One top-level window and the web view that fills it, labelled alike. The window's child is a
// vertical box: the menu bar (when there is one), then the bars the shell shows for the page (a
// permission question, say), then the layer that holds the web view with the shell's own
// widgets floating over it (the find bar).
class NativeWindow final : public backend::Window, public backend::Webview {
public:
  NativeWindow(std::string label, GtkWindow* window, WebKitWebView* webview);
  // Takes a window still open down without telling the host.
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Tells `host` when the window is closed and when its web view commits a new document.
  void report_to(backend::Host& host);

  const std::string label;
  GtkWindow* const window;       // owned by GTK until destroyed
  WebKitWebView* const webview;  // child of page_layer
  GtkOverlay* const page_layer;  // the last child of content
  GtkBox* const content;         // the window's child

  // Shows `bar` above the page, under the menu bar; the window owns it from then on.
  void add_bar(GtkWidget* bar);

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
  void present(const std::string& activation_token) override;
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
  backend::Host* host_ = nullptr;
  bool destroyed_ = false;                       // GTK is taking the window down
  GtkWidget* menu_bar_ = nullptr;               // owned by GTK inside the window
  GObjectPtr<GtkAccelGroup> menu_accelerators_;  // the bar's key combinations
};

}  // namespace casement::gtk
