#include "backend.hpp"

#include "desktop.hpp"
#include "platform_directories.hpp"

#include <algorithm>
#include <cstdio>

namespace casement::win32 {

Win32Backend::Win32Backend(backend::Host& host, std::unique_ptr<Browser> browser)
    : host_(host), browser_(std::move(browser)) {
  // make_backend has done it before the runtime started; a backend made without it (tests)
  // needs it before its first window.
  become_dpi_aware();
}

Win32Backend::~Win32Backend() {
  // Windows still open go without telling the host, which may be going too.
  auto windows = std::move(windows_);
  windows_.clear();
  windows.clear();
}

NativeWindow* Win32Backend::native_window(std::string_view label) const {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w->label() == label; });
  return it == windows_.end() ? nullptr : it->get();
}

backend::Webview* Win32Backend::webview(std::string_view label) {
  NativeWindow* window = native_window(label);
  return window ? &window->view() : nullptr;
}

std::vector<std::string> Win32Backend::windows() const {
  std::vector<std::string> labels;
  for (const auto& w : windows_) labels.push_back(w->label());
  return labels;
}

int Win32Backend::run() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (translate_accelerator(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // WM_QUIT carries the status given to PostQuitMessage.
  return static_cast<int>(message.wParam);
}

void Win32Backend::quit(int status) { PostQuitMessage(status); }

bool Win32Backend::translate_accelerator(MSG& message) const {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // The window whose menu bar holds the key combinations is the top one of the key's window.
  HWND top = GetAncestor(message.hwnd, GA_ROOT);
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w->handle() == top; });
  return it != windows_.end() && (*it)->translate_accelerator(message);
}

void Win32Backend::create_window(const WindowConfig& entry,
                                 const std::optional<std::string>& parent) {
  const NativeWindow* owner = parent ? native_window(*parent) : nullptr;
  auto made = NativeWindow::create(entry, host_.context().default_window_icon,
                                   owner ? owner->handle() : nullptr, *browser_,
                                   [this](const NativeWindow& window) { forget(window); },
                                   Application{application_name(), [this] { quit(0); }});
  if (auto* failure = std::get_if<std::string>(&made)) {
    // The seam gives create_window no answer: the window is simply not there.
    std::fprintf(stderr, "casement: %s\n", failure->c_str());
    return;
  }
  windows_.push_back(std::move(std::get<std::unique_ptr<NativeWindow>>(made)));
}

std::string Win32Backend::application_name() const {
  const auto& context = host_.context();
  return context.config.product_name.value_or(context.package.name);
}

void Win32Backend::forget(const NativeWindow& window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w.get() == &window; });
  // Not there when the backend itself is taking its windows down.
  if (it == windows_.end()) return;
  const std::string label = window.label();
  windows_.erase(it);
  host_.webview_gone(label);
  if (windows_.empty()) host_.last_window_closed();
}

std::vector<backend::Monitor> Win32Backend::monitors() const { return all_monitors(); }

std::optional<backend::Monitor> Win32Backend::primary_monitor() const {
  return win32::primary_monitor();
}

Theme Win32Backend::theme() const { return user_theme(); }

std::unique_ptr<const PlatformDirectories> Win32Backend::directories() const {
  return known_folders();
}

}  // namespace casement::win32
