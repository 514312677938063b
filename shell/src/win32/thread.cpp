#include "backend/system_thread.hpp"

#include "utf8.hpp"

#include <windows.h>

#include <string>

namespace casement::backend {
namespace {

using win32::utf8;
using win32::wide;

// Static initialisation runs on the process's first thread.
const DWORD main_thread_id = GetCurrentThreadId();

// mingw-w64 10's headers lack these kernel32 exports (Windows 10 1607 and later).
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);

template <typename Function>
Function kernel32_function(const char* name) {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
  // Through the generic function pointer type, which converts to any other without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

std::string system_message(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length != 0 ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  // The system's texts end in a line break.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return message;
}

struct Start {
  std::string name;
  std::function<void()> body;
};

// noexcept: a body that throws ends the process, as it would on a std::thread.
DWORD WINAPI run_worker(void* raw) noexcept {
  const std::unique_ptr<Start> start(static_cast<Start*>(raw));
  if (const auto set = kernel32_function<SetThreadDescriptionFunction>("SetThreadDescription"))
    set(GetCurrentThread(), wide(start->name).c_str());
  start->body();
  return 0;
}

class Win32Thread final : public SystemThread {
public:
  explicit Win32Thread(HANDLE thread) : thread_(thread) {}
  ~Win32Thread() override { join(); }
  void join() override {
    if (thread_ == nullptr) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

private:
  HANDLE thread_;
};

}  // namespace

std::variant<std::unique_ptr<SystemThread>, ThreadStartError> start_thread(
    std::string name, std::size_t stack_reservation, std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{std::move(name), std::move(body)});
  // Without the flag the size would be committed up front, not only reserved.
  const HANDLE thread = CreateThread(nullptr, stack_reservation, run_worker, start.get(),
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return ThreadStartError{system_message(GetLastError())};
  start.release();  // the worker owns it now
  return std::make_unique<Win32Thread>(thread);
}

std::string thread_name() {
  if (GetCurrentThreadId() == main_thread_id) return "main";
  const auto get = kernel32_function<GetThreadDescriptionFunction>("GetThreadDescription");
  PWSTR description = nullptr;
  // Wine answers with success codes other than S_OK.
  if (get == nullptr || !SUCCEEDED(get(GetCurrentThread(), &description))) return "<unnamed>";
  std::string name = utf8(description);
  LocalFree(description);
  return name.empty() ? "<unnamed>" : name;
}

}  // namespace casement::backend
