#pragma once
// Reading an invoke message from a web process: GLib only, so that it can be exercised without
// an engine.

#include <casement/command.hpp>

#include <glib.h>

#include <string>
#include <variant>
#include <vector>

namespace casement::gtk {

// One invoke message, read and checked: the call without its caller's window, or the failure text
// to answer a message that is not a well-formed call.
struct DecodedInvoke {
  std::string name;
  Payload payload;
  Origin origin;
  std::string url;
  std::vector<std::string> ancestors;  // origins of the frames around the calling document
};

// Reads a "(ayvssas)" message: name (UTF-8 bytes, whole), payload (a JSON text or a byte string),
// origin, URL and the
// origins of the frames around the document. The origin is local only when it and every ancestor
// are exactly the application-local origin.
std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters);

}  // namespace casement::gtk
