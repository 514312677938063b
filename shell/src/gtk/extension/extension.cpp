// Runs inside each web process. Installs the global script interface in every frame before the
// frame's own scripts, names each such document to the shell once, with its origin read from an
// isolated script world where page scripts cannot reach it, and forwards its calls under that name.
#include "bridge/call_limit.hpp"
#include "gtk/bridge_messages.hpp"
#include "gtk/gobject_ptr.hpp"
#include "policy/caller_rule.hpp"
#include "url/local_origin.hpp"
#include "navigation/navigation.hpp"

#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using casement::gtk::document_gone_message;
using casement::gtk::document_message;
using casement::gtk::invoke_message;

struct PageScript {
  std::string source;
  std::string for_callers_of;  // empty: every document
};

// Who may call one command from the documents of one web view, as the shell read it off the
// policy for that view's window.
struct PageRule {
  guint64 page_id;
  std::string command;
  casement::CallerRule rule;
};

// Lives as long as the web process: the engine gives extensions no unload hook.
struct Extension {
  WebKitWebExtension* extension;
  std::string bridge;               // an expression yielding function(native, limit, oversize)
  std::vector<PageScript> scripts;  // run after it, in order
  std::vector<PageRule> rules;
  WebKitScriptWorld* origin_world;
  // Documents are numbered from a random start, so that the documents of two web processes
  // serving one web view (one after another, or both while a page is kept for going back) do not
  // share numbers: the shell would take one's calls for the other's.
  std::uint64_t next_document;
};

// GLib seeds its generator from the system's random source, and never fails for want of one.
std::uint64_t random_start() { return std::uint64_t{g_random_int()} << 32 | g_random_int(); }

// A document as the engine reports it, read where page scripts cannot reach.
struct Document {
  std::string origin;                  // serialised, "null" when opaque
  std::vector<std::string> ancestors;  // origins of the frames around it, innermost first
  std::string url;
};

using VariantPtr = casement::gtk::GVariantPtr;

// Tells the shell who the document is, once; its calls then name only its number.
void name_document(WebKitWebPage* page, std::uint64_t number, const Document& document) {
  GVariantBuilder ancestors;
  g_variant_builder_init(&ancestors, G_VARIANT_TYPE("as"));
  for (const auto& ancestor : document.ancestors)
    g_variant_builder_add(&ancestors, "s", ancestor.c_str());
  GVariant* members[] = {g_variant_new_uint64(number), g_variant_new_string(document.origin.c_str()),
                         g_variant_new_string(document.url.c_str()), g_variant_builder_end(&ancestors)};
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(document_message, g_variant_new_tuple(members, 4)), nullptr,
      nullptr, nullptr);
}

// What a document's `post` function is bound to. The caller is the document the function was
// made for: a function taken from a frame that has since navigated still speaks for its own
// document, never for the frame's new one. It goes when nothing can call the function any more,
// and the shell forgets the document then.
struct FrameBinding {
  const Extension* extension;
  guint64 page_id;
  VariantPtr number;  // t, the document's part of every call
};

// From the engine's collector, where nothing should be sent: the farewell goes from the loop.
void forget_document(gpointer data) {
  auto* binding = static_cast<FrameBinding*>(data);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer b) -> gboolean {
    const std::unique_ptr<FrameBinding> gone(static_cast<FrameBinding*>(b));
    // A page already closed took its documents' names with it.
    GVariant* number = gone->number.get();
    if (WebKitWebPage* page = webkit_web_extension_get_page(gone->extension->extension, gone->page_id))
      webkit_web_page_send_message_to_view(
          page, webkit_user_message_new(document_gone_message, g_variant_new_tuple(&number, 1)),
          nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
  }, binding, nullptr);
}

// Puts the native `post` under the global script interface's: the lengths of a call's strings
// are read in script, where reading them costs nothing, and one function settles the call either
// way, so that a call holds one script value while it waits. What page scripts later change on
// strings or functions reaches neither: `length` of a string is its own, and the arrow functions
// are made here.
constexpr const char* bridge_around = R"JS((native, limit, oversize) => (%s)(
  function post(name, payload, resolve, reject) {
    if (name.length + (typeof payload === "string" ? payload.length : 0) > limit) return reject(oversize);
    native(name, payload, (ok, value) => (ok ? resolve(value) : reject(value)));
  }))JS";

std::string bridge_installer(const char* bridge) {
  const std::string around = bridge_around;
  const auto at = around.find("%s");
  return around.substr(0, at) + bridge + around.substr(at + 2);
}

// A call waiting for the shell's answer: settle(ok, value).
struct PendingCall {
  JSCValue* settle;
};

void settle(JSCValue* settle, bool success, const char* json) {
  JSCContext* context = jsc_value_get_context(settle);
  JSCValue* value = jsc_value_new_from_json(context, json);
  if (!value) value = jsc_value_new_string(context, json);
  JSCValue* result = jsc_value_function_call(settle, G_TYPE_BOOLEAN, success, JSC_TYPE_VALUE, value,
                                             G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(value);
  // The settle function is the shell's own and resolve and reject are the promise's; should
  // anything throw all the same, no later call into the context may find it pending.
  jsc_context_clear_exception(context);
}

void on_reply(GObject* page, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error);
  GVariant* parameters = reply ? webkit_user_message_get_parameters(reply) : nullptr;
  const char* name = reply ? webkit_user_message_get_name(reply) : nullptr;
  const bool value = g_strcmp0(name, casement::gtk::value_message) == 0;
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING) &&
      (value || g_strcmp0(name, casement::gtk::failure_message) == 0)) {
    settle(call->settle, value, g_variant_get_string(parameters, nullptr));
  } else {
    std::string text = "\"the shell did not answer";
    if (error) {
      JSCContext* context = jsc_value_get_context(call->settle);
      JSCValue* message = jsc_value_new_string(context, error->message);
      char* quoted = jsc_value_to_json(message, 0);
      text = std::string("\"the shell did not answer: ") + std::string(quoted + 1);
      g_free(quoted);
      g_object_unref(message);
    } else {
      text += "\"";
    }
    settle(call->settle, false, text.c_str());
  }
  if (error) g_error_free(error);
  if (reply) g_object_unref(reply);
  g_object_unref(call->settle);
}

std::string text_of(JSCValue* value, const char* fallback) {
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : fallback;
  g_free(text);
  return out;
}

// The frame's document as the engine serialises its origin and those of its ancestors, read in
// the isolated world so that nothing a page defines can change them. A framed document whose
// ancestors cannot be read counts as framed by an opaque origin.
Document read_document(WebKitFrame* frame, WebKitScriptWorld* world) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  Document document;
  JSCValue* origin = jsc_context_evaluate(context, "self.origin", -1);
  document.origin = text_of(origin, "null");
  g_object_unref(origin);
  JSCValue* ancestors = jsc_context_evaluate(
      context, "self.location.ancestorOrigins ? Array.from(self.location.ancestorOrigins) : "
               "(self === self.top ? [] : ['null'])", -1);
  if (jsc_value_is_array(ancestors)) {
    JSCValue* length = jsc_value_object_get_property(ancestors, "length");
    const auto count = static_cast<guint>(jsc_value_to_int32(length));
    g_object_unref(length);
    for (guint i = 0; i < count; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(ancestors, i);
      document.ancestors.push_back(text_of(item, "null"));
      g_object_unref(item);
    }
  } else if (!webkit_frame_is_main_frame(frame)) {
    document.ancestors.emplace_back("null");
  }
  g_object_unref(ancestors);
  jsc_context_clear_exception(context);
  g_object_unref(context);
  const char* uri = webkit_frame_get_uri(frame);
  document.url = uri ? uri : "";
  return document;
}

// Runs `script` in the frame's document from the world where page scripts cannot replace what it
// calls.
void run_unseen(WebKitFrame* frame, WebKitScriptWorld* world, const char* script) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (JSCValue* result = jsc_context_evaluate(context, script, -1)) g_object_unref(result);
  jsc_context_clear_exception(context);
  g_object_unref(context);
}

// Empties a frame whose document is being made, before its parser has read a byte: loading stops,
// so nothing of it shows and none of its scripts run, and the frame then holds an empty document
// of no origin (stopped alone, the frame never reported its load done, and the page around it
// waited for it; about:blank would take the refused document's origin, and be refused in turn).
void empty_frame(WebKitFrame* frame, WebKitScriptWorld* world) {
  run_unseen(frame, world, "self.stop(); self.location.replace('data:text/html,');");
}

// The engine refuses a site's redirect to a file: address itself (its text starts so), but then
// names the refused address to the shell's process, whose part of the engine ends this web
// process for naming a file it was never given: every page with such a frame, and every retry of
// it, would crash. The refusal is told on the page's console before it is reported, so loading is
// stopped there: the redirect ends as a cancelled load, and the page stays as a link to the same
// address leaves it. A site's own reference to a file (an image, say) is refused with the same
// words and stops the page's loading too: a price only pages that point at files pay.
constexpr const char* local_resource_refused = "Not allowed to load local resource:";

void on_console_message(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer world) {
  if (webkit_console_message_get_source(message) != WEBKIT_CONSOLE_MESSAGE_SOURCE_SECURITY ||
      !g_str_has_prefix(webkit_console_message_get_text(message), local_resource_refused))
    return;
  // The message does not say which frame was refused; the top frame's stop reaches every frame.
  // The engine marks the way to the top frame deprecated but names none other.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* top = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  run_unseen(top, static_cast<WebKitScriptWorld*>(world), "self.stop()");
}

// Where a press lands, walked from the top document down through the frame elements at its point
// (or, for a key, those that hold the focus), in the world page scripts cannot reach: each frame
// element's sandbox attribute, null where it has none. The walk stops at a document of another
// origin, whose own elements are out of sight.
constexpr const char* press_walk = R"JS((byKey, x, y) => {
  const sandboxes = [];
  for (let doc = document;;) {
    let target = byKey ? doc.activeElement : doc.elementFromPoint(x, y);
    while (target && target.shadowRoot) {
      const inner = byKey ? target.shadowRoot.activeElement : target.shadowRoot.elementFromPoint(x, y);
      if (!inner || inner === target) break;
      target = inner;
    }
    if (!(target instanceof HTMLIFrameElement || target instanceof HTMLFrameElement ||
          target instanceof HTMLObjectElement || target instanceof HTMLEmbedElement))
      return sandboxes;
    sandboxes.push(target.getAttribute("sandbox"));
    if (!target.contentDocument) return sandboxes;
    const box = target.getBoundingClientRect();
    const style = getComputedStyle(target);
    x -= box.left + target.clientLeft + parseFloat(style.paddingLeft);
    y -= box.top + target.clientTop + parseFloat(style.paddingTop);
    doc = target.contentDocument;
  }
})JS";

constexpr const char* press_target_message = "casement:press-target";  // as the shell names it

// Whether the press goes into a frame whose sandbox (its own, or one around it, which it
// inherits) keeps it from launching anything.
bool press_sandboxed(WebKitFrame* top, WebKitScriptWorld* world, gboolean by_key, double x, double y) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(top, world);
  JSCValue* walk = jsc_context_evaluate(context, press_walk, -1);
  JSCValue* sandboxes = jsc_value_function_call(walk, G_TYPE_BOOLEAN, by_key, G_TYPE_DOUBLE, x,
                                                G_TYPE_DOUBLE, y, G_TYPE_NONE);
  bool sandboxed = !sandboxes || !jsc_value_is_array(sandboxes);  // unknown: nothing launches
  if (!sandboxed) {
    JSCValue* length = jsc_value_object_get_property(sandboxes, "length");
    const auto count = static_cast<guint>(jsc_value_to_int32(length));
    g_object_unref(length);
    for (guint i = 0; i < count && !sandboxed; ++i) {
      JSCValue* tokens = jsc_value_object_get_property_at_index(sandboxes, i);
      if (jsc_value_is_string(tokens))
        sandboxed = !casement::sandbox_allows_launch(text_of(tokens, ""));
      g_object_unref(tokens);
    }
  }
  if (sandboxes) g_object_unref(sandboxes);
  g_object_unref(walk);
  jsc_context_clear_exception(context);
  g_object_unref(context);
  return sandboxed;
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer world) {
  if (g_strcmp0(webkit_user_message_get_name(message), press_target_message) != 0) return FALSE;
  GVariant* press = webkit_user_message_get_parameters(message);
  if (!press || !g_variant_is_of_type(press, G_VARIANT_TYPE("(bdd)"))) return FALSE;
  gboolean by_key = FALSE;
  double x = 0;
  double y = 0;
  g_variant_get(press, "(bdd)", &by_key, &x, &y);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // see on_console_message
  WebKitFrame* top = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  const bool sandboxed = press_sandboxed(top, static_cast<WebKitScriptWorld*>(world), by_key, x, y);
  webkit_user_message_send_reply(
      message, webkit_user_message_new(press_target_message, g_variant_new_boolean(sandboxed)));
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer world) {
  g_signal_connect(page, "console-message-sent", G_CALLBACK(on_console_message), world);
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), world);
}

// Whether the document may have a script that only callers of `command` get.
bool may_call(const Extension& extension, guint64 page_id, const std::string& command,
              const Document& document) {
  const auto rule = std::find_if(extension.rules.begin(), extension.rules.end(), [&](const PageRule& r) {
    return r.page_id == page_id && r.command == command;
  });
  return rule != extension.rules.end() &&
         rule->rule.admits(casement::is_local_document(document.origin, document.ancestors),
                           document.url);
}

// The text, taken over, as UTF-8 that a GVariant string can hold: bad sequences become U+FFFD.
char* valid_utf8(char* text) {
  if (!text) return g_strdup("");
  if (g_utf8_validate(text, -1, nullptr)) return text;
  char* fixed = g_utf8_make_valid(text, -1);
  g_free(text);
  return fixed;
}

// A script string as UTF-8, whole (a U+0000 inside stays); lone surrogates, which UTF-8 cannot
// hold, become U+FFFD.
GBytes* well_formed_text(JSCValue* string) {
  // Most names convert directly. The engine turns a string holding a lone surrogate into no
  // bytes at all, so empty or invalid text (or a U+0000, where the check stops) takes the slower
  // trip through the script engine.
  if (GBytes* direct = jsc_value_to_string_as_bytes(string)) {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(direct, &size));
    if (size > 0 && g_utf8_validate_len(bytes, size, nullptr)) return direct;
    g_bytes_unref(direct);
  }
  JSCValue* fixed = jsc_value_object_invoke_method(string, "toWellFormed", G_TYPE_NONE);
  const bool usable = fixed && jsc_value_is_string(fixed);
  GBytes* text = jsc_value_to_string_as_bytes(usable ? fixed : string);
  if (fixed) g_object_unref(fixed);
  jsc_context_clear_exception(jsc_value_get_context(string));
  return text ? text : g_bytes_new(nullptr, 0);
}

// Fails the call with the limit's text, so that the page never waits on what is not sent.
void refuse_oversize(JSCContext* context, JSCValue* settle) {
  JSCValue* text = jsc_value_new_string(context, casement::oversize_call_failure().c_str());
  JSCValue* result = jsc_value_function_call(settle, G_TYPE_BOOLEAN, FALSE, JSC_TYPE_VALUE, text,
                                             G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(text);
  jsc_context_clear_exception(context);
}

// native(name, payload, settle): payload is JSON text or a Uint8Array. The script around it has
// refused strings whose UTF-16 units alone are over the limit (their UTF-8 takes at least as
// many bytes), so no text made here is much larger than a call may be; the bytes are measured
// exactly before any are copied.
void post(GPtrArray* args, gpointer data) {
  const auto& binding = *static_cast<FrameBinding*>(data);
  JSCContext* context = jsc_context_get_current();
  if (args->len != 3 || !jsc_value_is_string(JSC_VALUE(args->pdata[0])) ||
      !jsc_value_is_function(JSC_VALUE(args->pdata[2]))) {
    jsc_context_throw(context, "post(name, payload, settle)");
    return;
  }
  auto* name_value = JSC_VALUE(args->pdata[0]);
  auto* payload_value = JSC_VALUE(args->pdata[1]);
  auto* settle = JSC_VALUE(args->pdata[2]);
  const bool text = jsc_value_is_string(payload_value);
  if (!text && !jsc_value_is_typed_array(payload_value)) {
    jsc_context_throw(context, "the payload must be JSON text or bytes");
    return;
  }
  // Checked in this process, so that the shell's thread never reads a call over the limit.
  GBytes* name_bytes = well_formed_text(name_value);
  char* json = text ? valid_utf8(jsc_value_to_string(payload_value)) : nullptr;
  const gsize payload_size = json ? strlen(json) : jsc_value_typed_array_get_size(payload_value);
  if (casement::call_over_limit(g_bytes_get_size(name_bytes) + std::uint64_t{payload_size})) {
    g_bytes_unref(name_bytes);
    g_free(json);
    return refuse_oversize(context, settle);
  }
  GVariant* payload = nullptr;
  if (json) {
    payload = g_variant_new_take_string(json);
  } else {
    gsize size = 0;
    const auto* bytes = static_cast<const guint8*>(jsc_value_typed_array_get_data(payload_value, &size));
    payload = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes, size, 1);
  }
  g_variant_ref_sink(payload);
  WebKitWebPage* page = webkit_web_extension_get_page(binding.extension->extension, binding.page_id);
  if (!page) {
    g_bytes_unref(name_bytes);
    g_variant_unref(payload);
    jsc_context_throw(context, "the page is gone");
    return;
  }
  GVariant* name = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, name_bytes, TRUE);
  g_bytes_unref(name_bytes);
  // Built from its members: g_variant_new would parse a format string for every call.
  GVariant* members[] = {binding.number.get(), name, g_variant_new_variant(payload)};
  g_variant_unref(payload);  // the variant box holds it now
  WebKitUserMessage* message =
      webkit_user_message_new(invoke_message, g_variant_new_tuple(members, 3));
  auto* call = new PendingCall{JSC_VALUE(g_object_ref(settle))};
  webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call);
}

// Only the main frame's document may ask to show notifications. The shell's process is not told
// which frame asked, so a frame's request is answered here, in the frame's own script world,
// before its scripts run: refused, as browsers refuse frames. Nothing in the frame keeps the
// engine's own function, and the frames it can reach are frames too.
constexpr const char* refuse_notification_requests = R"JS(
if (typeof Notification === 'function')
  Object.defineProperty(Notification, 'requestPermission', {
    value: function requestPermission(callback) {
      const answer = Promise.resolve('denied');
      if (typeof callback === 'function') answer.then(callback);
      return answer;
    },
    writable: false, configurable: false, enumerable: true,
  });
)JS";

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer data) {
  auto& extension = *static_cast<Extension*>(data);
  const Document document = read_document(frame, extension.origin_world);
  // The engine does not apply a custom scheme's framing headers, and the shell's process cannot
  // tell which frames hold a document, so the refusal is here, on the document's real frames.
  if (!casement::may_show_document(document.url, document.origin, document.ancestors))
    return empty_frame(frame, extension.origin_world);
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (!webkit_frame_is_main_frame(frame)) {
    if (JSCValue* done = jsc_context_evaluate(context, refuse_notification_requests, -1)) g_object_unref(done);
    jsc_context_clear_exception(context);
  }
  if (extension.bridge.empty()) return g_object_unref(context);
  const guint64 page_id = webkit_web_page_get_id(page);
  const std::uint64_t number = extension.next_document++;
  name_document(page, number, document);
  auto* binding = new FrameBinding{&extension, page_id,
                                   VariantPtr(g_variant_ref_sink(g_variant_new_uint64(number)))};
  JSCValue* post_function = jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(post),
                                                            binding, forget_document, G_TYPE_NONE);
  JSCValue* install = jsc_context_evaluate_with_source_uri(context, extension.bridge.c_str(), -1,
                                                           "casement://shell/bridge.js", 1);
  JSCValue* result = jsc_value_function_call(
      install, JSC_TYPE_VALUE, post_function, G_TYPE_DOUBLE, static_cast<double>(casement::max_call_bytes),
      G_TYPE_STRING, casement::oversize_call_failure().c_str(), G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(install);
  g_object_unref(post_function);
  for (const auto& script : extension.scripts) {
    if (!script.for_callers_of.empty() &&
        !may_call(extension, page_id, script.for_callers_of, document))
      continue;
    JSCValue* value = jsc_context_evaluate_with_source_uri(context, script.source.c_str(), -1,
                                                           "casement://shell/plugin.js", 1);
    if (value) g_object_unref(value);
  }
  if (JSCException* exception = jsc_context_get_exception(context)) {
    g_warning("casement: a page script of the shell failed: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* web_extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE("(a(ss)a(tsbasas))"))) return;
  auto* extension = new Extension{web_extension, {}, {}, {}, webkit_script_world_new(), random_start()};
  GVariantIter* scripts = nullptr;
  GVariantIter* rules = nullptr;
  g_variant_get(data, "(a(ss)a(tsbasas))", &scripts, &rules);
  const char* source = nullptr;
  const char* gate = nullptr;
  bool first = true;
  while (g_variant_iter_next(scripts, "(&s&s)", &source, &gate)) {
    if (first) extension->bridge = bridge_installer(source);
    else extension->scripts.push_back({source, gate});
    first = false;
  }
  g_variant_iter_free(scripts);
  guint64 page_id = 0;
  const char* command = nullptr;
  gboolean local = FALSE;
  GVariantIter* allow = nullptr;
  GVariantIter* deny = nullptr;
  while (g_variant_iter_next(rules, "(t&sbasas)", &page_id, &command, &local, &allow, &deny)) {
    const auto compile_all = [](GVariantIter* patterns) {
      std::vector<casement::Glob> globs;
      const char* pattern = nullptr;
      while (g_variant_iter_next(patterns, "&s", &pattern))
        if (auto glob = casement::Glob::compile(pattern)) globs.push_back(std::move(*glob));
      g_variant_iter_free(patterns);
      return globs;
    };
    extension->rules.push_back({page_id, command, {local != FALSE, compile_all(allow), compile_all(deny)}});
  }
  g_variant_iter_free(rules);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), extension);
  g_signal_connect(web_extension, "page-created", G_CALLBACK(on_page_created), extension->origin_world);
}
