/*
 * Connects a web view's user messages to the host. One signal handler sorts each message by name:
 * messages about documents add to or remove from a registry kept for that web view, and a call is
 * decoded against the registry and given to the host with a callback that sends the answer back.
 * The registry therefore has to hear of a document before that document's calls arrive. Label,
 * host and registry sit in one heap object that the signal connection owns.
 */
#include "bridge_end.hpp"

#include "bridge_messages.hpp"
#include "invoke_decode.hpp"

#include <memory>

namespace casement::gtk {
namespace {

// Lives as long as the web view: the documents of every web process that served it.
struct BridgeEnd {
  std::string label;
  backend::Host& host;
  DocumentRegistry documents;
};

void reply(WebKitUserMessage* message, const Answer& answer) {
  webkit_user_message_send_reply(
      message, webkit_user_message_new(answer.kind == Answer::Kind::success ? value_message : failure_message,
                                       g_variant_new_string(answer.json.c_str())));
}

// The host may answer after the signal handler has returned, so the callback holds its own
// reference to the message. The shared pointer lets copies of the callback share that one
// reference, which is dropped with the last copy.
void receive_call(BridgeEnd& end, WebKitUserMessage* message) {
  end.host.receive_call(
      end.label, decode_call(end.documents, webkit_user_message_get_parameters(message)),
      [held = std::shared_ptr<WebKitUserMessage>(WEBKIT_USER_MESSAGE(g_object_ref(message)),
                                                 g_object_unref)](const Answer& answer) {
        reply(held.get(), answer);
      });
}

gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto& end = *static_cast<BridgeEnd*>(data);
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, invoke_message) == 0) {
    receive_call(end, message);
  } else if (g_strcmp0(name, document_message) == 0) {
    // Parameters that do not unpack change nothing in the registry, yet the message still counts
    // as handled.
    if (auto document = unpack_document(parameters))
      end.documents.add(document->document, std::move(document->identity));
  } else if (g_strcmp0(name, document_gone_message) == 0) {
    if (const auto document = unpack_document_gone(parameters)) end.documents.remove(*document);
  } else {
    // FALSE leaves a message with another name to any other handler of the signal.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void connect_bridge(WebKitWebView* webview, const std::string& window_label, backend::Host& host) {
  // The closure's destroy notify deletes the BridgeEnd, so it is freed when the handler is
  // disconnected or the web view is finalised.
  g_signal_connect_data(webview, "user-message-received", G_CALLBACK(on_message),
                        new BridgeEnd{window_label, host, {}},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeEnd*>(data); },
                        GConnectFlags(0));
}

}  // namespace casement::gtk
