#include "backend/system_thread.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace casement::backend {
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

class PosixThread final : public SystemThread {
public:
  explicit PosixThread(pthread_t thread) : thread_(thread) {}
  ~PosixThread() override { join(); }
  void join() override {
    if (joined_) return;
    pthread_join(thread_, nullptr);
    joined_ = true;
  }

private:
  pthread_t thread_;
  bool joined_ = false;
};

}  // namespace

std::variant<std::unique_ptr<SystemThread>, ThreadStartError> start_thread(
    std::string name, std::size_t stack_reservation, std::function<void()> body) {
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
  return std::make_unique<PosixThread>(thread);
}

std::string thread_name() {
  // The main thread's system name is the process name; reports call it "main".
  if (static_cast<pid_t>(syscall(SYS_gettid)) == getpid()) return "main";
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "<unnamed>";
  return name;
}

}  // namespace casement::backend
