#include "bridge_end.hpp"

#include "gobject_ptr.hpp"

#include <casement/asset_server.hpp>

#include <memory>

namespace casement::gtk {
namespace {

struct BridgeEnd {
  std::string label;
  Dispatcher& dispatcher;
};

void reply(WebKitUserMessage* message, const Answer& answer) {
  webkit_user_message_send_reply(
      message, webkit_user_message_new(answer_message,
                                       g_variant_new("(bs)", answer.kind == Answer::Kind::success,
                                                     answer.json.c_str())));
}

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

gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), invoke_message) != 0) return FALSE;
  const auto& end = *static_cast<BridgeEnd*>(data);
  auto decoded = decode_invoke(webkit_user_message_get_parameters(message));
  if (auto* failure = std::get_if<std::string>(&decoded)) {
    reply(message, Answer::failure_text(*failure));
    return TRUE;
  }
  auto& call = std::get<DecodedInvoke>(decoded);
  auto held = share_ref(message);
  end.dispatcher.dispatch(Call{std::move(call.name), std::move(call.payload),
                               Caller{end.label, end.label, std::move(call.origin), std::move(call.url)},
                               [held](std::optional<Answer> answer) {
                                 // The dispatcher never hands back an empty answer.
                                 if (answer) reply(held.get(), *answer);
                               }});
  return TRUE;
}

}  // namespace

std::variant<DecodedInvoke, std::string> decode_invoke(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(svss)")))
    return std::string("malformed bridge message");
  const char *name = nullptr, *origin = nullptr, *url = nullptr;
  GVariant* inner = nullptr;
  g_variant_get(parameters, "(&sv&s&s)", &name, &inner, &origin, &url);
  auto payload = payload_of(inner);
  g_variant_unref(inner);
  if (!payload)
    return "invalid args for command " + std::string(name) + ": the arguments are not valid JSON";
  const bool local = origin == local_origin;
  return DecodedInvoke{name, std::move(*payload),
                       Origin{local ? Origin::Kind::local : Origin::Kind::remote, origin}, url};
}

void connect_bridge(WebKitWebView* webview, const std::string& window_label, Dispatcher& dispatcher) {
  g_signal_connect_data(webview, "user-message-received", G_CALLBACK(on_message),
                        new BridgeEnd{window_label, dispatcher},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeEnd*>(data); },
                        GConnectFlags(0));
}

}  // namespace casement::gtk
