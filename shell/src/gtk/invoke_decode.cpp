#include "invoke_decode.hpp"

#include <vector>

namespace casement::gtk {
namespace {

// The "v" member of the message, already unboxed by g_variant_get.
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
  const char *origin = nullptr, *url = nullptr;
  GVariant *name_bytes = nullptr, *inner = nullptr;
  GVariantIter* ancestor_list = nullptr;
  g_variant_get(parameters, "(@ayv&s&sas)", &name_bytes, &inner, &origin, &url, &ancestor_list);
  gsize name_length = 0;
  const auto* name_data =
      static_cast<const char*>(g_variant_get_fixed_array(name_bytes, &name_length, 1));
  InvokeMessage message{std::string(name_data ? name_data : "", name_length), payload_of(inner),
                        origin, url, {}, std::nullopt};
  g_variant_unref(name_bytes);
  g_variant_unref(inner);
  const char* ancestor = nullptr;
  while (g_variant_iter_next(ancestor_list, "&s", &ancestor)) message.ancestors.emplace_back(ancestor);
  g_variant_iter_free(ancestor_list);
  return message;
}

std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters) {
  return casement::decode_invoke(unpack_invoke(parameters));
}

}  // namespace casement::gtk
