#pragma once

namespace startup_probe {

// Leaves the process too little address space for the context worker's 8 MiB stack, and
// enough for everything else start-up does before it asks for that stack.
void leave_no_room_for_the_worker_stack();

}  // namespace startup_probe
