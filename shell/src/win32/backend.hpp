#pragma once
// The Win32 + WebView2 backend's window half: the message loop, the windows and what the desktop
// says. The web views come from a Browser (browser.hpp).

#include "browser.hpp"
#include "single_instance.hpp"
#include "window.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace casement::win32 {

// Lives on the UI thread, whose COM apartment is initialised (make_backend does it).
class Win32Backend final : public backend::Backend {
public:
  // `instance`, when given, is this process's claim on being the one running instance.
  Win32Backend(backend::Host& host, std::unique_ptr<Browser> browser, InstanceClaim instance = {});
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  int run() override;
  void quit(int status) override;
  std::optional<RunError> start_failure() const override { return browser_->start_failure(); }
  std::variant<backend::NewWindow, std::string> create_window(const WindowConfig& entry,
                                                              backend::Window* parent) override;
  std::vector<backend::Monitor> monitors() const override;
  std::optional<backend::Monitor> primary_monitor() const override;
  Theme theme() const override;
  std::unique_ptr<const PlatformDirectories> directories() const override;
  std::variant<std::unique_ptr<backend::TrayIcon>, std::string> create_tray_icon(
      backend::TrayIconSettings settings, backend::TrayClicked clicked) override;

private:
  // Hands a key press to the menu bar of the window it is for; true when that took it.
  bool translate_accelerator(MSG& message) const;
  std::string application_name() const;

  backend::Host& host_;
  // The host's windows, and with them their views, go before it.
  std::unique_ptr<Browser> browser_;
  InstanceClaim instance_;
};

}  // namespace casement::win32
