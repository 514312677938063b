#include "invoke_decode.hpp"

#include <casement/asset_server.hpp>
#include <casement/dispatcher.hpp>

#include <optional>
#include <vector>

namespace casement::gtk {
namespace {

// The "v" member of the message, already unboxed by g_variant_get.
std::optional<Payload> payload_of(GVariant* payload) {
  std::optional<Payload> out;
  if (g_variant_is_of_type(payload, G_VARIANT_TYPE_STRING)) {
    gsize length = 0;
    const char* text = g_variant_get_string(payload, &length);
    out = json_payload(std::string_view(text, length));
  } else if (g_variant_is_of_type(payload, G_VARIANT_TYPE_BYTESTRING)) {
    gsize length = 0;
    const auto* data = static_cast<const std::uint8_t*>(
        g_variant_get_fixed_array(payload, &length, sizeof(std::uint8_t)));
    out = Payload(Bytes(data, data + length));
  }
  return out;
}

}  // namespace

std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ayvssas)")))
    return std::string("malformed bridge message");
  const char *origin = nullptr, *url = nullptr;
  GVariant *name_bytes = nullptr, *inner = nullptr;
  GVariantIter* ancestor_list = nullptr;
  g_variant_get(parameters, "(@ayv&s&sas)", &name_bytes, &inner, &origin, &url, &ancestor_list);
  gsize name_length = 0;
  const auto* name_data =
      static_cast<const char*>(g_variant_get_fixed_array(name_bytes, &name_length, 1));
  std::string name(name_data ? name_data : "", name_length);
  g_variant_unref(name_bytes);
  std::vector<std::string> ancestors;
  const char* ancestor = nullptr;
  while (g_variant_iter_next(ancestor_list, "&s", &ancestor)) ancestors.emplace_back(ancestor);
  g_variant_iter_free(ancestor_list);
  auto payload = payload_of(inner);
  g_variant_unref(inner);
  if (!payload)
    return "invalid args for command " + name + ": the arguments are not valid JSON";
  const bool local = is_local_document(origin, ancestors);
  return DecodedInvoke{std::move(name), std::move(*payload),
                       Origin{local ? Origin::Kind::local : Origin::Kind::remote, origin}, url,
                       std::move(ancestors)};
}

}  // namespace casement::gtk
