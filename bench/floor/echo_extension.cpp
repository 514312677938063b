// The engine's floor for a page-to-native round trip: the smallest web-process extension that
// hands a string to the UI process as a WebKitUserMessage and resolves a promise with the reply.
#include <webkit2/webkit-web-extension.h>

namespace {

// Carries the promise's resolve function across the asynchronous send. It owns one reference to
// that function, which on_reply drops before deleting the struct.
struct Pending {
  JSCValue* resolve;
};

// A failed send yields a null reply, yet the promise is still resolved, so a page loop awaiting
// echo moves on instead of hanging.
void on_reply(GObject* page, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr);
  const char* text = reply ? g_variant_get_string(webkit_user_message_get_parameters(reply), nullptr) : "";
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(pending->resolve), text);
  // The call returns a new JSCValue even for a function without a result, so it is released at
  // once.
  g_object_unref(jsc_value_function_call(pending->resolve, JSC_TYPE_VALUE, value, G_TYPE_NONE));
  g_object_unref(value);
  if (reply) g_object_unref(reply);
  g_object_unref(pending->resolve);
  delete pending;
}

// The argument array belongs to the caller, so resolve needs its own reference to outlive this
// call. The text needs none: g_variant_new_string copies it, which lets it be freed straight after
// the send.
void echo(GPtrArray* args, gpointer page) {
  char* text = jsc_value_to_string(JSC_VALUE(args->pdata[0]));
  auto* pending = new Pending{JSC_VALUE(g_object_ref(args->pdata[1]))};
  webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(page),
                                       webkit_user_message_new("echo", g_variant_new_string(text)),
                                       nullptr, on_reply, pending);
  g_free(text);
}

// Every page load gets a fresh global object, so echo is installed again each time, before the
// page's own scripts run.
void on_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* post = jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(echo), page, nullptr, G_TYPE_NONE);
  JSCValue* install = jsc_context_evaluate(
      context, "(post) => { window.echo = (text) => new Promise((resolve) => post(text, resolve)); }", -1);
  g_object_unref(jsc_value_function_call(install, JSC_TYPE_VALUE, post, G_TYPE_NONE));
  g_object_unref(install);
  g_object_unref(post);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_cleared), nullptr);
}
