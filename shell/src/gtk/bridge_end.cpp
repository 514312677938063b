#include "bridge_end.hpp"

#include <memory>

namespace casement::gtk {
namespace {

struct BridgeEnd {
  std::string label;
  backend::Host& host;
};

void reply(WebKitUserMessage* message, const Answer& answer) {
  // Built from its members: g_variant_new would parse a format string for every answer.
  GVariant* members[] = {g_variant_new_boolean(answer.kind == Answer::Kind::success),
                         g_variant_new_string(answer.json.c_str())};
  webkit_user_message_send_reply(
      message, webkit_user_message_new(answer_message, g_variant_new_tuple(members, 2)));
}

gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), invoke_message) != 0) return FALSE;
  const auto& end = *static_cast<BridgeEnd*>(data);
  end.host.receive_call(
      end.label, decode_invoke(webkit_user_message_get_parameters(message)),
      [held = std::shared_ptr<WebKitUserMessage>(WEBKIT_USER_MESSAGE(g_object_ref(message)),
                                                 g_object_unref)](const Answer& answer) {
        reply(held.get(), answer);
      });
  return TRUE;
}

}  // namespace

void connect_bridge(WebKitWebView* webview, const std::string& window_label, backend::Host& host) {
  g_signal_connect_data(webview, "user-message-received", G_CALLBACK(on_message),
                        new BridgeEnd{window_label, host},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeEnd*>(data); },
                        GConnectFlags(0));
}

}  // namespace casement::gtk
