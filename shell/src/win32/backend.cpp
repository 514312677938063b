/*
 * Runs the UI thread's message loop and makes the windows and tray icons it serves. A key press is
 * offered to the menu bar of its window before normal dispatch. Quitting posts a message, so the
 * loop ends when it reaches that message and run returns its status. The class keeps no window
 * list of its own: it searches the host's, and tells the host when a window has closed.
 */
#include "backend.hpp"

#include "desktop.hpp"
#include "platform_directories.hpp"
#include "tray_icon.hpp"

#include "shell/window_registry.hpp"

namespace casement::win32 {

Win32Backend::Win32Backend(backend::Host& host, std::unique_ptr<Browser> browser,
                           InstanceClaim instance)
    : host_(host), browser_(std::move(browser)), instance_(std::move(instance)) {
  // make_backend has done it before the runtime started; a backend made without it (tests)
  // needs it before its first window.
  become_dpi_aware();
}

int Win32Backend::run() {
  MSG message{};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; a plain truth test would keep looping on
  // -1.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A key the menu bar took must stop here, or the focused window would receive it as well.
    if (translate_accelerator(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // WM_QUIT carries the status given to PostQuitMessage.
  return static_cast<int>(message.wParam);
}

// The message goes to the calling thread's queue, so this has to run on the thread that is in run.
void Win32Backend::quit(int status) { PostQuitMessage(status); }

bool Win32Backend::translate_accelerator(MSG& message) const {
  // Combinations with Alt arrive as WM_SYSKEYDOWN, the others as WM_KEYDOWN.
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // The window whose menu bar holds the key combinations is the top one of the key's window.
  HWND top = GetAncestor(message.hwnd, GA_ROOT);
  const WindowRegistry& windows = host_.windows();
  for (const auto& label : windows.windows()) {
    // Every window there is one this backend made.
    const auto& window = static_cast<const NativeWindow&>(*windows.window(label));
    if (window.handle() == top) return window.translate_accelerator(message);
  }
  // The key belongs to a top window that the host does not list, so it takes the normal path.
  return false;
}

std::variant<backend::NewWindow, std::string> Win32Backend::create_window(
    const WindowConfig& entry, backend::Window* parent) {
  HWND owner = parent ? static_cast<NativeWindow*>(parent)->handle() : nullptr;
  // The closing callback holds its own copy of the label, as entry is only borrowed for this call.
  // Both callbacks hold this, so the backend must outlive the window.
  auto made = NativeWindow::create(
      entry, host_.window_icon(), owner, *browser_,
      [this, label = entry.label](const NativeWindow&) { host_.window_closed(label); },
      Application{application_name(), [this] { quit(0); }});
  if (auto* failure = std::get_if<std::string>(&made)) return std::move(*failure);
  auto window = std::get<std::unique_ptr<NativeWindow>>(std::move(made));
  // Taken before the move: a braced list is evaluated from left to right, so window would already
  // be null when the second value is read.
  backend::Webview* view = &window->view();
  return backend::NewWindow{std::move(window), view};
}

std::variant<std::unique_ptr<backend::TrayIcon>, std::string> Win32Backend::create_tray_icon(
    backend::TrayIconSettings settings, backend::TrayClicked clicked) {
  auto made = NotifyIcon::create(std::move(settings), std::move(clicked),
                                 Application{application_name(), [this] { quit(0); }});
  if (auto* failure = std::get_if<std::string>(&made)) return std::move(*failure);
  return std::unique_ptr<backend::TrayIcon>(std::get<std::unique_ptr<NotifyIcon>>(std::move(made)));
}

std::string Win32Backend::application_name() const {
  const auto& context = host_.context();
  return context.config.product_name.value_or(context.package.name);
}

std::vector<backend::Monitor> Win32Backend::monitors() const { return all_monitors(); }

std::optional<backend::Monitor> Win32Backend::primary_monitor() const {
  // The namespace is needed: the bare name would find this member and call itself without end.
  return win32::primary_monitor();
}

Theme Win32Backend::theme() const { return user_theme(); }

std::unique_ptr<const PlatformDirectories> Win32Backend::directories() const {
  return known_folders();
}

}  // namespace casement::win32
