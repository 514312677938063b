/*
 * Turns the GVariant messages of the bridge into the core's registrations and calls. Each unpacker
 * first checks the type of the whole tuple and gives nothing on a mismatch, so the reads after the
 * check can rely on how many members there are and on their types. decode_call runs unpack_call,
 * then looks the document up in the registry, and hands name and payload to the core's decoder
 * only when both succeed.
 */
#include "invoke_decode.hpp"

#include "gobject_ptr.hpp"

#include <memory>
#include <vector>

namespace casement::gtk {
namespace {

using Member = GVariantPtr;

// Member by member: g_variant_get would spend most of the reading on its format string.
Member member(GVariant* parameters, gsize index) {
  // The child comes back as a reference of its own, which Member releases. The index must lie
  // within the tuple; the callers' shape check ensures that.
  return Member(g_variant_get_child_value(parameters, index));
}

bool has_shape(GVariant* parameters, const char* shape) {
  // A null message counts as a wrong shape, so callers need no test of their own.
  return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(shape));
}

// The "v" member of a call, unboxed.
SentPayload payload_of(GVariant* payload) {
  if (g_variant_is_of_type(payload, G_VARIANT_TYPE_STRING)) {
    gsize length = 0;
    const char* text = g_variant_get_string(payload, &length);
    return JsonText{std::string(text, length)};
  }
  if (g_variant_is_of_type(payload, G_VARIANT_TYPE_BYTESTRING)) {
    gsize length = 0;
    const auto* data = static_cast<const std::uint8_t*>(
        g_variant_get_fixed_array(payload, &length, sizeof(std::uint8_t)));
    // An empty array arrives as a null pointer with length 0, which makes an empty range here.
    return Bytes(data, data + length);
  }
  return OtherPayload{};
}

std::string text_of(GVariant* string) {
  gsize length = 0;
  const char* text = g_variant_get_string(string, &length);
  return std::string(text, length);
}

}  // namespace

std::optional<DocumentRegistration> unpack_document(GVariant* parameters) {
  if (!has_shape(parameters, "(tssas)")) return std::nullopt;
  const Member document = member(parameters, 0), origin = member(parameters, 1),
               url = member(parameters, 2), around = member(parameters, 3);
  gsize count = 0;
  // Only the array itself is allocated: the strings still belong to the variant, so they are
  // copied while `around` lives and g_free releases the array alone.
  const gchar** ancestors = g_variant_get_strv(around.get(), &count);
  std::vector<std::string> origins(ancestors, ancestors + count);
  g_free(ancestors);
  return DocumentRegistration{g_variant_get_uint64(document.get()),
                              identify_document(text_of(origin.get()), text_of(url.get()),
                                                std::move(origins))};
}

std::optional<std::uint64_t> unpack_document_gone(GVariant* parameters) {
  if (!has_shape(parameters, "(t)")) return std::nullopt;
  return g_variant_get_uint64(member(parameters, 0).get());
}

std::optional<CallMessage> unpack_call(GVariant* parameters) {
  if (!has_shape(parameters, "(tayv)")) return std::nullopt;
  const Member document = member(parameters, 0), name = member(parameters, 1),
               boxed = member(parameters, 2);
  const Member payload(g_variant_get_variant(boxed.get()));
  // The name is bytes, not a GVariant string. An empty one yields a null pointer, which
  // std::string must not be given, hence the "" with length 0 below.
  gsize name_length = 0;
  const auto* name_data =
      static_cast<const char*>(g_variant_get_fixed_array(name.get(), &name_length, 1));
  return CallMessage{g_variant_get_uint64(document.get()),
                     std::string(name_data ? name_data : "", name_length), payload_of(payload.get())};
}

std::variant<DecodedInvoke, std::string> decode_call(const DocumentRegistry& documents,
                                                     GVariant* parameters) {
  auto call = unpack_call(parameters);
  // A wrong shape and an unknown document both end as a null caller and get the same answer.
  const DocumentIdentity* caller = call ? documents.find(call->document) : nullptr;
  if (!caller) return std::string("malformed bridge message");
  return casement::decode_call(std::move(call->name), std::move(call->payload), *caller);
}

}  // namespace casement::gtk
