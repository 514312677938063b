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
  // The loop ended with the last window: the process ends with the loop's status. The shell
  // is left to the process's end, as the windows were.
  std::exit(std::get<std::unique_ptr<Shell>>(started)->run());
}

}  // namespace casement
