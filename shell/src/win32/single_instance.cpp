#include "single_instance.hpp"

#include "utf8.hpp"

#include <cstdio>
#include <string>
#include <utility>

namespace casement::win32 {
namespace {

// Only windows of the listener's own class get it.
constexpr UINT show_yourself = WM_APP + 1;

std::wstring listener_class(std::string_view identifier) {
  return L"casement-instance " + wide(identifier);
}

LRESULT CALLBACK listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != show_yourself) return DefWindowProcW(window, message, wparam, lparam);
  if (auto* again = reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    (*again)();
  return 0;
}

// A message-only window: no desktop shows it, and FindWindowEx still finds it by its class.
HWND make_listener(const std::wstring& class_name, std::function<void()>* again) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = listen;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = class_name.c_str();
  if (!RegisterClassExW(&kind) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  HWND window = CreateWindowExW(0, class_name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                kind.hInstance, nullptr);
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(again));
  return window;
}

// The running instance may be starting still, before its listener exists, or ending: then its
// window comes up, or goes, without being asked.
void ask_running_to_show(const std::wstring& class_name) {
  HWND running = FindWindowExW(HWND_MESSAGE, nullptr, class_name.c_str(), nullptr);
  if (!running) return;
  DWORD process = 0;
  GetWindowThreadProcessId(running, &process);
  // This start is the person's own, so it may hand the foreground on; without it Windows would
  // only flash the running window's button.
  AllowSetForegroundWindow(process);
  PostMessageW(running, show_yourself, 0, 0);
}

}  // namespace

InstanceClaim::InstanceClaim(HANDLE name, HWND listener, std::unique_ptr<std::function<void()>> again)
    : name_(name), listener_(listener), again_(std::move(again)) {}

InstanceClaim::InstanceClaim(InstanceClaim&& other) noexcept
    : name_(std::exchange(other.name_, nullptr)), listener_(std::exchange(other.listener_, nullptr)),
      again_(std::move(other.again_)) {}

InstanceClaim& InstanceClaim::operator=(InstanceClaim&& other) noexcept {
  if (this != &other) {
    release();
    name_ = std::exchange(other.name_, nullptr);
    listener_ = std::exchange(other.listener_, nullptr);
    again_ = std::move(other.again_);
  }
  return *this;
}

InstanceClaim::~InstanceClaim() { release(); }

// The listener first, so that no start finds it once the name is free.
void InstanceClaim::release() {
  if (auto* listener = std::exchange(listener_, nullptr)) DestroyWindow(listener);
  if (auto* name = std::exchange(name_, nullptr)) CloseHandle(name);
  again_.reset();
}

std::variant<InstanceClaim, backend::AlreadyRunning> claim_instance(backend::Host& host) {
  const std::string_view identifier = host.context().config.identifier;
  const std::wstring object = L"Local\\" + wide(identifier);
  HANDLE name = CreateMutexW(nullptr, FALSE, object.c_str());
  const DWORD made = GetLastError();
  if (!name) {
    std::fprintf(stderr,
                 "casement: \"%.*s\" names no object in this session (Windows error %lu): every "
                 "start runs on its own\n",
                 static_cast<int>(identifier.size()), identifier.data(),
                 static_cast<unsigned long>(made));
    return InstanceClaim();
  }
  const auto class_name = listener_class(identifier);
  if (made == ERROR_ALREADY_EXISTS) {
    CloseHandle(name);
    ask_running_to_show(class_name);
    return backend::AlreadyRunning{};
  }
  // The later start let this process take the foreground: there is no token.
  auto callback = std::make_unique<std::function<void()>>([&host] { host.started_again(""); });
  HWND listener = make_listener(class_name, callback.get());
  // Still the one instance: later starts end all the same, without raising this one.
  if (!listener)
    std::fprintf(stderr, "casement: a later start cannot reach this one (Windows error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
  return InstanceClaim(name, listener, std::move(callback));
}

}  // namespace casement::win32
