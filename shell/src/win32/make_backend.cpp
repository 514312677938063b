// make_backend on its own: it is what needs the WebView2 half (start_browser), so programs that
// make a Win32Backend with another Browser (the tests) link without that half.
#include "backend.hpp"

#include "backend/platform.hpp"

namespace casement::backend {

MadeBackend make_backend(Host& host) {
  win32::become_dpi_aware();
  // The browser enters the UI thread's single-threaded apartment and keeps it for the
  // backend's life: the shell's own calls (ShellExecuteExW, SHOpenFolderAndSelectItems) use it too.
  auto browser = win32::start_browser(host);
  if (auto* error = std::get_if<RunError>(&browser)) return std::move(*error);
  return std::make_unique<win32::Win32Backend>(
      host, std::move(std::get<std::unique_ptr<win32::Browser>>(browser)));
}

}  // namespace casement::backend
