#include <casement/thread.hpp>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace casement {

struct WorkerThread::Native {
  pthread_t thread;
};

namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

// noexcept: a body that throws ends the process, as it would on a std::thread.
void* run_worker(void* raw) noexcept {
  const std::unique_ptr<Start> start(static_cast<Start*>(raw));
  // Linux refuses a name longer than 15 bytes whole; keep what fits.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}

}  // namespace

WorkerThread::WorkerThread(std::unique_ptr<Native> native) : native_(std::move(native)) {}
WorkerThread::WorkerThread(WorkerThread&&) noexcept = default;
WorkerThread::~WorkerThread() { join(); }

void WorkerThread::join() {
  if (!native_) return;
  pthread_join(native_->thread, nullptr);
  native_.reset();
}

std::variant<WorkerThread, ThreadStartError> start_worker(std::string name,
                                                          std::size_t stack_reservation,
                                                          std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{std::move(name), std::move(body)});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The stack is mapped whole but committed page by page as it is touched: a reservation.
  int error = pthread_attr_setstacksize(&attributes, stack_reservation);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_worker, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) return ThreadStartError{std::strerror(error)};
  start.release();  // the worker owns it now
  return WorkerThread(std::make_unique<WorkerThread::Native>(WorkerThread::Native{thread}));
}

std::string current_thread_name() {
  // The main thread's system name is the process name; reports call it "main".
  if (static_cast<pid_t>(syscall(SYS_gettid)) == getpid()) return "main";
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "<unnamed>";
  return name;
}

}  // namespace casement
