#include "app.hpp"

#include <cstdlib>

namespace casement {

RunError Builder::run(AppContext context) && {
  if (!gtk_init_check(nullptr, nullptr)) return RunError{"cannot open a display"};
  auto started = gtk::App::start(std::move(*this), std::move(context));
  if (auto* error = std::get_if<RunError>(&started)) return *error;
  gtk_main();
  // The loop ended with the last window: the process ends with the loop's status.
  std::exit(EXIT_SUCCESS);
}

}  // namespace casement
