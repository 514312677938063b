#pragma once
// Menu key combinations in GDK's terms.

#include "backend/backend.hpp"

#include <gdk/gdk.h>

namespace casement::gtk {

// The GDK key value of the key; 0 for a key without a row here, which the test checks none is.
guint menu_key_value(backend::AcceleratorKey key);

}  // namespace casement::gtk
