#pragma once
// The application's own commands, apart from the run routine so that they build without GTK.

#include <casement/command.hpp>

namespace vintrel {

// The application's commands. Answers `greet` and returns true; returns false for any other
// name, leaving the shell to answer that it was not found.
bool command_table(casement::CommandRequest request);

}  // namespace vintrel
