#pragma once

#include "command_table.hpp"

#include <casement/context.hpp>

namespace vintrel {

// Puts the application together and hands it to the shell. Does not come back in the normal
// case: the shell ends the process when its event loop ends.
void run();

// The same over a given context builder, so that start-up failures can be exercised.
using ContextBuilder = casement::AppContext (*)();
void run_with(ContextBuilder build_context);

}  // namespace vintrel
