// Runs Vintrel's run routine into each fatal start-up path, for the start-up tests to watch from
// outside the process.
#include "lib.hpp"

#include <casement/failure.hpp>
#include <casement/url.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A context builder that fails the way the generated one would on a bad window address.
casement::AppContext failing_builder() {
  casement::expect_parsed(casement::parse_url("not a url"), "window address", "not a url");
  return {};
}

casement::AppContext marking_builder() {
  std::fputs("context builder ran\n", stderr);
  return {};
}

// Leaves a few MiB of address space, far less than the context worker's 8 MiB stack.
void limit_address_space() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  const rlim_t limit = pages * 4096 + 4 * 1024 * 1024;
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "failing-builder") {
      vintrel::run_with(failing_builder);
    } else if (mode == "no-thread") {
      limit_address_space();
      vintrel::run_with(marking_builder);
    } else {
      std::fprintf(stderr, "usage: startup_probe failing-builder|no-thread\n");
      return 2;
    }
  } catch (const casement::Failure&) {
    return 101;
  }
  return 0;
}
