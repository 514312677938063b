#pragma once
// The system's threads, which each platform defines; WorkerThread (casement/thread.hpp) is made
// of them.

#include <casement/thread.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace casement::backend {

// A running thread of the system's. Joined by join(), or at the latest when destroyed.
class SystemThread {
public:
  virtual ~SystemThread() = default;
  // Waits for the body to return; at most once.
  virtual void join() = 0;
};

// Runs `body` on a new thread called `name` whose stack reserves `stack_reservation` bytes of
// address space; the system's reason when it will not. The body must not throw.
std::variant<std::unique_ptr<SystemThread>, ThreadStartError> start_thread(
    std::string name, std::size_t stack_reservation, std::function<void()> body);

// The name the calling thread carries in the system; the process's first thread is "main".
std::string thread_name();

}  // namespace casement::backend
