/*
 * Words the oversize failure from the constant itself, shifted back to 80 MiB.
 */
#include "bridge/call_limit.hpp"

namespace casement {

std::string oversize_call_failure() {
  return "the call's name and arguments are over the limit of " +
         std::to_string(max_call_bytes >> 20) + " MiB";
}

}  // namespace casement
