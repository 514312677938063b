#pragma once
// The program's start-up on Windows, from the runtime's start until the first windows' pages have
// started loading. A web view that cannot be made then, or whose first load the engine refuses,
// ends the program as a runtime that cannot start does: the event loop ends and the backend hands
// the failure to the core (Backend::start_failure), which reports it with status 101.

#include <casement/builder.hpp>

#include <windows.h>

#include <optional>
#include <utility>

namespace casement::win32 {

class StartUp {
public:
  // Whether a view made now belongs to the start-up: none does once a first load has started.
  bool running() const { return !over_ && !failure_; }
  void first_load_started() { over_ = true; }

  // Ends the event loop; the first failure is the one reported.
  void fail(RunError error) {
    if (failure_) return;
    failure_ = std::move(error);
    PostQuitMessage(101);
  }
  const std::optional<RunError>& failure() const { return failure_; }

private:
  bool over_ = false;
  std::optional<RunError> failure_;
};

}  // namespace casement::win32
