#include "generated_context.hpp"
#include "lib.hpp"

namespace vintrel {

// Kept apart from the rest of the run routine so that test hosts can link their own context.
void run() { run_with(generate_context); }

}  // namespace vintrel
