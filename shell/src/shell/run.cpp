#include "shell.hpp"

#include <cstdlib>

namespace casement {

RunError Builder::run(AppContext context) && {
  auto started = Shell::start(std::move(*this), std::move(context));
  if (auto* error = std::get_if<RunError>(&started)) return std::move(*error);
  // The loop ended with the last window: the process ends with the loop's status. The shell
  // is left to the process's end, as the windows were.
  std::exit(std::get<std::unique_ptr<Shell>>(started)->run());
}

}  // namespace casement
