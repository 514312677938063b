#include "policy_emit.hpp"

namespace contextgen {

// Placeholder until the catalogue and grant resolution land: an empty policy.
Section policy_section(const std::filesystem::path&, const std::filesystem::path&, Inputs&) {
  return {{"<casement/policy.hpp>"}, "", "casement::Policy{}"};
}

}  // namespace contextgen
