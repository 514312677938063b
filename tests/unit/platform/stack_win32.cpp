/*
 * Takes the calling thread's reserved stack as the distance between its two limits.
 */
#include "stack.hpp"

#include <windows.h>

namespace test_platform {

std::size_t current_stack_reservation() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
}

}  // namespace test_platform
