/*
 * Defers work by pairing a queue with a hidden window. post appends the callable and sends the
 * window one message; procedure answers that message by having run_one take one item from the
 * front, so messages and items stay matched. The queue has no lock: posting and dispatching must
 * share a thread.
 */
#include "posted_work.hpp"

#include <utility>

namespace casement::win32 {
namespace {

constexpr wchar_t class_name[] = L"CasementPostedWork";
constexpr UINT run_message = WM_APP + 1;

// Finds the module by an address inside it, so the handle is right in a DLL too; the reference
// count is unchanged and nothing needs releasing.
HINSTANCE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&this_module), &module);
  return module;
}

}  // namespace

PostedWork::~PostedWork() {
  // Windows lets only the creating thread destroy a window, so this object must end on the thread
  // that first posted.
  if (window_) DestroyWindow(window_);
}

bool PostedWork::post(std::function<void()> work) {
  if (!window_) {
    WNDCLASSW type{};
    type.lpfnWndProc = procedure;
    type.hInstance = this_module();
    type.lpszClassName = class_name;
    RegisterClassW(&type);  // fails harmlessly once the class exists
    window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              type.hInstance, nullptr);
    if (!window_) return false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  waiting_.push_back(std::move(work));
  if (PostMessageW(window_, run_message, 0, 0)) return true;
  // The item just added is still the last one, since posting a message dispatches nothing.
  waiting_.pop_back();
  return false;
}

void PostedWork::run_one() {
  if (waiting_.empty()) return;
  // Taken off the queue before it runs, so work that posts more or pumps messages cannot meet
  // itself again.
  auto work = std::move(waiting_.front());
  waiting_.pop_front();
  // The work may destroy this object: nothing of it is touched afterwards.
  work();
}

LRESULT CALLBACK PostedWork::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != run_message) return DefWindowProcW(window, message, w, l);
  if (auto* self = reinterpret_cast<PostedWork*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    self->run_one();
  return 0;
}

}  // namespace casement::win32
