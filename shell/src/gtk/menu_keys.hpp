#pragma once
// Menu key combinations in GDK's terms.

#include <gdk/gdk.h>

#include <string_view>

namespace casement::gtk {

// The GDK key value for a key name of backend::Accelerator; 0 for a name it does not have.
guint menu_key_value(std::string_view key);

}  // namespace casement::gtk
