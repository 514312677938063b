#pragma once

#include <casement/assets.hpp>

#include <span>
#include <string>
#include <string_view>

namespace casement {

// The policy with each script digest added to its script-src directive and each style digest to
// its style-src directive. A missing directive is made from the default-src sources, which it
// would otherwise fall back to; with no default-src either, that kind of resource is not
// restricted and the policy stays as it is. Whitespace is normalised to single spaces and
// directives are joined by "; ".
std::string policy_with_digests(std::string_view policy, std::span<const ContentDigest> digests);

// The policy with "frame-ancestors 'self'" added, unless it names its own frame-ancestors: only
// pages of the same origin may frame what it is sent with. Formatted as above.
std::string policy_with_frame_ancestors(std::string_view policy);

}  // namespace casement
