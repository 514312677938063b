#include "address_space.hpp"

#include <sys/resource.h>

#include <fstream>

namespace startup_probe {

// A few MiB above what the process maps now, far less than the 8 MiB stack.
void leave_no_room_for_the_worker_stack() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  const rlim_t limit = pages * 4096 + 4 * 1024 * 1024;
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}

}  // namespace startup_probe
