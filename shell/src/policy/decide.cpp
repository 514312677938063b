#include <casement/decision.hpp>

namespace casement {

// Until the catalogue lands the policy grants nothing: every plug-in call is refused.
Decision decide(const Policy&, std::string_view name, const Caller&) {
  if (name.starts_with("plugin:")) return {Decision::Kind::refused, {}, {}, std::nullopt, {}};
  return {Decision::Kind::application, {}, {}, std::nullopt, {}};
}

}  // namespace casement
