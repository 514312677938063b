#pragma once
// A named worker thread with a stack of its own size, and the calling thread's name: the few
// thread facts the shell needs from the system, one implementation per platform.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace casement {

namespace backend {
class SystemThread;
}

// Why the system would not start a thread, in its own words (e.g. "Resource temporarily
// unavailable").
struct ThreadStartError {
  std::string message;
};

// A started thread. Joined by join(), or at the latest when the handle goes away.
class WorkerThread {
public:
  explicit WorkerThread(std::unique_ptr<backend::SystemThread> thread);
  WorkerThread(WorkerThread&&) noexcept;
  WorkerThread& operator=(WorkerThread&&) noexcept;
  ~WorkerThread();

  // Waits for the body to return. Later calls do nothing.
  void join();

private:
  std::unique_ptr<backend::SystemThread> thread_;
};

// Runs `body` on a new thread called `name` whose stack reserves `stack_reservation` bytes of
// address space (committed as it grows where the system does so). The body must not throw.
// Linux keeps the first 15 bytes of a name.
std::variant<WorkerThread, ThreadStartError> start_worker(std::string name,
                                                          std::size_t stack_reservation,
                                                          std::function<void()> body);

// The name the calling thread carries in the system; the process's first thread is "main".
std::string current_thread_name();

}  // namespace casement
