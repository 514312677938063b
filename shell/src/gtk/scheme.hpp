#pragma once

#include <casement/context.hpp>

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Serves the asset bundle under the application-local origin in this web context. The context
// must outlive the web context.
void register_local_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace casement::gtk
