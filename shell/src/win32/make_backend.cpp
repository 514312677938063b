// make_backend on its own: it is what needs the WebView2 half (start_browser), so programs that
// make a Win32Backend with another Browser (the tests) link without that half.
#include "backend.hpp"
#include "utf8.hpp"

#include "backend/platform.hpp"

#include <shobjidl.h>

namespace casement::backend {

MadeBackend make_backend(Host& host) {
  // First of all: a second process must not start the runtime on the same user data folder.
  auto instance = win32::claim_instance(host);
  if (std::holds_alternative<AlreadyRunning>(instance)) return AlreadyRunning{};
  // The desktop attributes the engine's notifications, and the task bar groups windows, by it.
  SetCurrentProcessExplicitAppUserModelID(win32::wide(host.context().config.identifier).c_str());
  win32::become_dpi_aware();
  // The browser enters the UI thread's single-threaded apartment and keeps it for the
  // backend's life: the shell's own calls (ShellExecuteExW, SHOpenFolderAndSelectItems) use it too.
  auto browser = win32::start_browser(host);
  if (auto* error = std::get_if<RunError>(&browser)) return std::move(*error);
  return std::make_unique<win32::Win32Backend>(
      host, std::move(std::get<std::unique_ptr<win32::Browser>>(browser)),
      std::get<win32::InstanceClaim>(std::move(instance)));
}

}  // namespace casement::backend
