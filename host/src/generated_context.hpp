#pragma once

#include <casement/context.hpp>

namespace vintrel {

// Generated from host/app.conf.json and everything it names when the executable is built.
casement::AppContext generate_context();

}  // namespace vintrel
