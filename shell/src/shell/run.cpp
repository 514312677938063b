#include "shell.hpp"

#include "backend/platform.hpp"

#include <cstdlib>

namespace casement {

Shell::Started Shell::start(Builder builder, AppContext context) {
  return start(std::move(builder), std::move(context),
               backend::Platform{backend::make_backend, backend::system_launcher, backend::decode_image});
}

RunError Builder::run(AppContext context) && {
  auto started = Shell::start(std::move(*this), std::move(context));
  if (auto* error = std::get_if<RunError>(&started)) return std::move(*error);
  // The running one was asked to show itself: this start has done its work.
  if (std::holds_alternative<backend::AlreadyRunning>(started)) std::exit(0);
  // The loop ended with the last window, and the process ends with the loop's status, or with a
  // failure during start-up. Either way the shell is left to the process's end, as the windows were.
  auto* shell = std::get<std::unique_ptr<Shell>>(started).release();
  const int status = shell->run();
  if (auto failure = shell->backend().start_failure()) return std::move(*failure);
  std::exit(status);
}

}  // namespace casement
