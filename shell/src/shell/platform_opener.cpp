// The opener over the platform's own launcher: it goes with the backend, as Builder::run does,
// so that the core alone links no launcher.
#include <casement/opener.hpp>

namespace casement::opener {

std::unique_ptr<Plugin> init(Settings settings) { return init(settings, platform_launcher()); }

}  // namespace casement::opener
