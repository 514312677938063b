#pragma once

#include "gobject_ptr.hpp"

#include "backend/backend.hpp"

#include <gio/gio.h>

#include <string>
#include <variant>

namespace casement::gtk {

// This process as the one instance of the application: a unique application on the session bus,
// named by the identifier. When another process holds the name, it is asked to show itself
// (its "activate") and AlreadyRunning comes back. Without a session bus, or with an identifier
// the bus cannot carry, every start runs on its own: null, with a line on the log.
std::variant<GObjectPtr<GApplication>, backend::AlreadyRunning> claim_instance(
    const std::string& identifier);

// In the running instance's "activate": the token the desktop gave the start that asked (its
// activation token, or its startup id), empty when it had none.
std::string activation_token(GApplication* instance);

}  // namespace casement::gtk
