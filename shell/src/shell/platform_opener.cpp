// The opener over the platform's own launcher: it goes with the backend, as Builder::run does,
// so that the core alone links no launcher.
#include "backend/platform.hpp"

namespace casement::opener {

std::unique_ptr<Plugin> init(Settings settings) { return init(settings, backend::system_launcher()); }

}  // namespace casement::opener
