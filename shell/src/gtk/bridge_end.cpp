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
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(svss)"))) {
    reply(message, Answer::failure_text("malformed bridge message"));
    return TRUE;
  }
  const char *name = nullptr, *origin = nullptr, *url = nullptr;
  GVariant* inner = nullptr;
  g_variant_get(parameters, "(&sv&s&s)", &name, &inner, &origin, &url);
  auto payload = payload_of(inner);
  g_variant_unref(inner);
  if (!payload) {
    reply(message, Answer::failure_text("invalid args for command " + std::string(name) +
                                        ": the arguments are not valid JSON"));
    return TRUE;
  }
  Caller caller{end.label, end.label,
                Origin{origin == local_origin ? Origin::Kind::local : Origin::Kind::remote, origin},
                url};
  auto held = share_ref(message);
  end.dispatcher.dispatch(Call{name, std::move(*payload), std::move(caller),
                               [held](std::optional<Answer> answer) {
                                 // The dispatcher never hands back an empty answer.
                                 if (answer) reply(held.get(), *answer);
                               }});
  return TRUE;
}

}  // namespace

void connect_bridge(WebKitWebView* webview, const std::string& window_label, Dispatcher& dispatcher) {
  g_signal_connect_data(webview, "user-message-received", G_CALLBACK(on_message),
                        new BridgeEnd{window_label, dispatcher},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeEnd*>(data); },
                        GConnectFlags(0));
}

}  // namespace casement::gtk
