#include "invoke_decode.hpp"

#include <memory>
#include <vector>

namespace casement::gtk {
namespace {

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Member = std::unique_ptr<GVariant, VariantUnref>;

// The "v" member of the message, unboxed.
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
    return Bytes(data, data + length);
  }
  return OtherPayload{};
}

}  // namespace

std::optional<InvokeMessage> unpack_invoke(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ayvssas)")))
    return std::nullopt;
  // Member by member: g_variant_get would spend most of the reading on its format string.
  const auto member = [parameters](gsize index) {
    return Member(g_variant_get_child_value(parameters, index));
  };
  const Member name = member(0), boxed = member(1), origin = member(2), url = member(3),
               ancestors = member(4);
  const Member payload(g_variant_get_variant(boxed.get()));
  gsize name_length = 0;
  const auto* name_data =
      static_cast<const char*>(g_variant_get_fixed_array(name.get(), &name_length, 1));
  InvokeMessage message{std::string(name_data ? name_data : "", name_length),
                        payload_of(payload.get()), g_variant_get_string(origin.get(), nullptr),
                        g_variant_get_string(url.get(), nullptr), {}, std::nullopt};
  gsize count = 0;
  const gchar** around = g_variant_get_strv(ancestors.get(), &count);
  message.ancestors.assign(around, around + count);
  g_free(around);
  return message;
}

std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters) {
  return casement::decode_invoke(unpack_invoke(parameters));
}

}  // namespace casement::gtk
