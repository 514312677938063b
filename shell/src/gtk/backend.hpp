#pragma once

#include "gobject_ptr.hpp"
#include "native_window.hpp"

#include "backend/backend.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace casement::gtk {

// The GTK + WebKitGTK backend: the web contexts, the windows and the GTK main loop.
// Lives on the main thread; GTK must have been initialised.
class GtkBackend final : public backend::Backend {
public:
  // `instance` is the application on the session bus, when it could claim its name.
  GtkBackend(backend::Host& host, std::string extension_directory, bool sandboxed,
             GObjectPtr<GApplication> instance);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  int run() override;
  void quit(int status) override;
  std::variant<backend::NewWindow, std::string> create_window(const WindowConfig& entry,
                                                              backend::Window* parent) override;
  std::vector<backend::Monitor> monitors() const override;
  std::optional<backend::Monitor> primary_monitor() const override;
  Theme theme() const override;
  std::unique_ptr<const PlatformDirectories> directories() const override;
  // A status notifier item on the session bus (status_notifier.hpp).
  std::variant<std::unique_ptr<backend::TrayIcon>, std::string> create_tray_icon(
      backend::TrayIconSettings settings, backend::TrayClicked clicked) override;

private:
  WebKitWebContext* web_context(bool ephemeral);
  GVariant* extension_data() const;

  backend::Host& host_;
  GObjectPtr<GApplication> instance_;
  std::string extension_directory_;
  bool sandboxed_ = false;
  int status_ = 0;
  GObjectPtr<WebKitWebContext> shared_context_;
  GObjectPtr<WebKitWebContext> ephemeral_context_;
  unsigned trays_made_ = 0;  // tells the tray icons' bus names apart
};

}  // namespace casement::gtk
