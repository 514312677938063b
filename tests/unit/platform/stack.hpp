#pragma once

#include <cstddef>

namespace test_platform {

// The size of the address range the system set aside for the calling thread's stack.
std::size_t current_stack_reservation();

}  // namespace test_platform
