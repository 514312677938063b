#pragma once
// Reading an invoke message from a web process: GLib only, so that it can be exercised without
// an engine.

#include "bridge/invoke_message.hpp"

#include <glib.h>

#include <optional>
#include <string>
#include <variant>

namespace casement::gtk {

// Unpacks a "(ayvssas)" message: name (bytes, whole), payload (a JSON text or a byte string),
// origin, URL and the origins of the frames around the document. Nothing for any other shape.
std::optional<InvokeMessage> unpack_invoke(GVariant* parameters);

// The message unpacked and read by the core.
std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters);

}  // namespace casement::gtk
