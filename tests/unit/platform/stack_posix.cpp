/*
 * Reads the calling thread's stack size from its pthread attributes, or returns 0 when those
 * cannot be had.
 */
#include "stack.hpp"

#include <pthread.h>

namespace test_platform {

std::size_t current_stack_reservation() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace test_platform
