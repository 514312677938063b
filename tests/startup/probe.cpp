// Runs Vintrel's run routine into each fatal start-up path, for the start-up tests to watch from
// outside the process.
#include "address_space.hpp"
#include "lib.hpp"

#include <casement/failure.hpp>
#include <casement/url.hpp>

#include <cstdio>
#include <string>

namespace {

// A context builder that fails the way the generated one would on a bad window address.
casement::AppContext failing_builder() {
  casement::expect_parsed(casement::parse_url("not a url"), "window address", "not a url");
  return {};
}

// Marks that it ran and fails, so that a worker that should never have started ends the probe
// at once instead of going on into build-and-run.
casement::AppContext marking_builder() {
  std::fputs("context builder ran\n", stderr);
  casement::fail("the context builder ran");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "failing-builder") {
      vintrel::run_with(failing_builder);
    } else if (mode == "no-thread") {
      startup_probe::leave_no_room_for_the_worker_stack();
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
