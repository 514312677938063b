#pragma once

#include "gobject_ptr.hpp"

#include <casement/builder.hpp>
#include <casement/context.hpp>
#include <casement/dispatcher.hpp>
#include <casement/opener.hpp>

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace casement::gtk {

// One top-level window and the web view that fills it.
struct NativeWindow {
  std::string label;
  GtkWindow* window = nullptr;      // owned by GTK until destroyed
  WebKitWebView* webview = nullptr;  // child of window
};

// The running application: owns the context, the web contexts, the windows and the bridge.
// Lives on the main thread; GTK must have been initialised.
class App {
public:
  static std::variant<std::unique_ptr<App>, RunError> start(Builder builder, AppContext context);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppContext& context() const { return context_; }
  const std::vector<NativeWindow>& windows() const { return windows_; }
  const NativeWindow* window(std::string_view label) const;
  Dispatcher& dispatcher() { return *dispatcher_; }

  // Called when the last window has closed; by default it quits the GTK main loop.
  void on_last_window_closed(std::function<void()> action) { last_closed_ = std::move(action); }

private:
  App(AppContext context, Builder builder);
  std::optional<RunError> setup(const std::string& extension_directory);
  WebKitWebContext* web_context(bool ephemeral);
  GVariant* extension_data() const;
  void forget(GtkWindow* window);

  AppContext context_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<opener::Launcher> launcher_;
  std::vector<PageScript> page_scripts_;  // the global script interface first
  std::string extension_directory_;
  bool sandboxed_ = false;
  GObjectPtr<WebKitWebContext> shared_context_;
  GObjectPtr<WebKitWebContext> ephemeral_context_;
  std::vector<NativeWindow> windows_;
  std::function<void()> last_closed_;
};

}  // namespace casement::gtk
