#include "engine.hpp"

#include <cstdio>
#include <cstring>

namespace standin {

Engine& engine() {
  // Never destroyed: the host may release the engine's objects while the process ends, after
  // static destructors would have run.
  static Engine* the_engine = new Engine();
  return *the_engine;
}

void Log::fact(std::initializer_list<std::string_view> fields) {
  // Set before the attempt, so a missing variable or a failed open is not retried. It also stays
  // set after close(), which makes later facts drop out instead of reopening the file.
  if (!opened_) {
    opened_ = true;
    wchar_t path[MAX_PATH] = {};
    // Append access with OPEN_ALWAYS adds to a log that already exists, and the sharing flags let
    // a test read it meanwhile.
    if (GetEnvironmentVariableW(L"CASEMENT_STANDIN_LOG", path, MAX_PATH) > 0)
      file_ = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file_ == INVALID_HANDLE_VALUE) return;
  std::string line;
  for (auto field : fields) {
    if (!line.empty()) line += '\t';
    // One fact per line: a field's own line breaks and tabs are written escaped.
    for (char c : field) {
      if (c == '\n') line += "\\n";
      else if (c == '\r') line += "\\r";
      else if (c == '\t') line += "\\t";
      else line += c;
    }
  }
  line += '\n';
  DWORD written = 0;
  WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Log::close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

namespace {

constexpr UINT run_queued = WM_APP + 1;
constexpr UINT_PTR limit_timer = 1;

LRESULT CALLBACK queue_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == limit_timer) {
    // A window timer repeats until killed. Killing it before the callback keeps the limit to one
    // call even if the callback pumps messages.
    KillTimer(window, limit_timer);
    if (engine().limit_reached) engine().limit_reached();
    return 0;
  }
  if (message != run_queued) return DefWindowProcW(window, message, wparam, lparam);
  auto& queue = engine().queue;
  if (queue.empty()) return 0;
  // Taken off the queue before it runs, because the work may post more or pump messages and
  // re-enter here; a nested call then gets the next function.
  auto work = std::move(queue.front());
  queue.pop_front();
  work();
  return 0;
}

HWND queue_window() {
  // A reference, so the window created below is stored in the engine and reused by later calls.
  auto& window = engine().queue_window;
  if (window) return window;
  HMODULE self = nullptr;
  // Finds the module holding this code, which need not be the executable. The reference count is
  // left alone, so no FreeLibrary is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&queue_procedure), &self);
  WNDCLASSW type{};
  type.lpfnWndProc = queue_procedure;
  type.hInstance = self;
  type.lpszClassName = L"CasementStandInQueue";
  RegisterClassW(&type);
  window = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           type.hInstance, nullptr);
  return window;
}

}  // namespace

void post(std::function<void()> work) {
  engine().queue.push_back(std::move(work));
  PostMessageW(queue_window(), run_queued, 0, 0);
}

// Calling this again while the timer is pending replaces it, so the time starts over.
void start_limit(unsigned milliseconds) { SetTimer(queue_window(), limit_timer, milliseconds, nullptr); }

HRESULT give_string(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const auto bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  // The view need not end in a null, so the terminator is written separately: "ab" takes three
  // units.
  std::memcpy(*out, text.data(), text.size() * sizeof(wchar_t));
  (*out)[text.size()] = L'\0';
  return S_OK;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}


}  // namespace standin
