/*
 * Runs the application, turning escaped standard exceptions into exit status 101.
 */
#include "lib.hpp"

#include <casement/failure.hpp>

#include <cstdio>
#include <exception>

int main() {
  try {
    vintrel::run();
  } catch (const casement::Failure&) {
    // Must precede the std::exception handler, a base of Failure, which would report it twice.
    return 101;  // already reported where it happened
  } catch (const std::exception& error) {
    casement::report_failure(stderr, "main", error.what(), casement::SourcePosition::current());
    return 101;
  }
  return 0;
}
