#include "bundle_emit.hpp"

namespace contextgen {

// Placeholder until the bundle lands: an empty bundle.
Section bundle_section(const std::filesystem::path&, Inputs&) {
  return {{"<casement/assets.hpp>"}, "", "casement::AssetBundle{}"};
}

}  // namespace contextgen
