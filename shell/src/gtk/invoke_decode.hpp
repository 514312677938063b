#pragma once
// Reading the extension's bridge messages (gtk/bridge_messages.hpp): GLib only, so that it can be
// exercised without an engine.

#include "bridge/document_registry.hpp"
#include "bridge/invoke_message.hpp"

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace casement::gtk {

struct DocumentRegistration {
  std::uint64_t document;
  DocumentIdentity identity;
};

// A "(tssas)" registration, its origin read by the core; nothing for any other shape.
std::optional<DocumentRegistration> unpack_document(GVariant* parameters);

// A "(t)" farewell; nothing for any other shape.
std::optional<std::uint64_t> unpack_document_gone(GVariant* parameters);

struct CallMessage {
  std::uint64_t document;
  std::string name;  // bytes, whole: a U+0000 inside stays
  SentPayload payload;
};

// A "(tayv)" call: the payload a JSON text or a byte string, OtherPayload for anything else;
// nothing for any other shape.
std::optional<CallMessage> unpack_call(GVariant* parameters);

// The call read by the core under its document's registered identity; a message of another shape,
// or naming a document the registry does not know, is malformed.
std::variant<DecodedInvoke, std::string> decode_call(const DocumentRegistry& documents,
                                                     GVariant* parameters);

}  // namespace casement::gtk
