/*
 * Wraps a platform thread in a move-only owner that joins it on request, on destruction and on
 * being assigned over, so dropping the handle waits for the body to finish.
 */
#include <casement/thread.hpp>

#include "backend/system_thread.hpp"

namespace casement {

WorkerThread::WorkerThread(std::unique_ptr<backend::SystemThread> thread) : thread_(std::move(thread)) {}
WorkerThread::WorkerThread(WorkerThread&&) noexcept = default;
WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
  // The thread already held is joined before its handle is replaced, so assigning over a running
  // worker blocks until that one ends.
  join();
  thread_ = std::move(other.thread_);
  return *this;
}
WorkerThread::~WorkerThread() { join(); }

void WorkerThread::join() {
  // Empty after a move or an earlier join, which makes a repeated join harmless.
  if (!thread_) return;
  thread_->join();
  thread_.reset();
}

std::variant<WorkerThread, ThreadStartError> start_worker(std::string name,
                                                          std::size_t stack_reservation,
                                                          std::function<void()> body) {
  auto started = backend::start_thread(std::move(name), stack_reservation, std::move(body));
  if (auto* error = std::get_if<ThreadStartError>(&started)) return std::move(*error);
  return WorkerThread(std::get<std::unique_ptr<backend::SystemThread>>(std::move(started)));
}

std::string current_thread_name() { return backend::thread_name(); }

}  // namespace casement
