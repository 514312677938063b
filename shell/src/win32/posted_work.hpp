#pragma once
// Work carried out later from the thread's message loop. The engine's event handlers must not
// run a nested message loop (a modal call, a shell launch that pumps): what would, is posted here
// and runs once the handler has returned.

#include <windows.h>

#include <deque>
#include <functional>

namespace casement::win32 {

class PostedWork {
public:
  PostedWork() = default;
  PostedWork(const PostedWork&) = delete;
  PostedWork& operator=(const PostedWork&) = delete;
  // Work still waiting is dropped.
  ~PostedWork();

  // Runs `work` on this thread from its message loop, after the caller has returned, in the
  // order posted. False when the system would take no message (no work is kept then).
  bool post(std::function<void()> work);

private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void run_one();

  // A message-only window, made with the first post: menus' and dialogs' own loops dispatch
  // its messages too, where a thread's own message would be lost.
  HWND window_ = nullptr;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace casement::win32
