// make_backend on its own: it is what needs the WebView2 half (start_browser), so programs that
// make a Win32Backend with another Browser (the tests) link without that half.
#include "backend.hpp"
#include "system_message.hpp"

#include <objbase.h>

namespace casement::backend {

std::variant<std::unique_ptr<Backend>, RunError> make_backend(Host& host) {
  win32::become_dpi_aware();
  // The UI thread's apartment, for the process's life: the runtime's objects and the shell's
  // (ShellExecuteExW, SHOpenFolderAndSelectItems) expect a single-threaded one. This is the one
  // place it is made.
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(apartment))
    return RunError{"cannot initialise COM on the UI thread: " +
                    win32::system_message_of(apartment)};
  auto browser = win32::start_browser(host);
  if (auto* error = std::get_if<RunError>(&browser)) return std::move(*error);
  return std::make_unique<win32::Win32Backend>(
      host, std::move(std::get<std::unique_ptr<win32::Browser>>(browser)));
}

}  // namespace casement::backend
