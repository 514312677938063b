/*
 * Keeps one list of event listeners for all web views and delivers an event by running a script in
 * each matching listener's view. Page commands come in through handle, which reads and checks the
 * arguments before it changes or sends anything. The first listen from a view also starts a watch
 * on it, and the watch's signals clear that view's listeners when their document is replaced or
 * the view is destroyed. The group must outlive neither less nor more than its signal handlers,
 * which point back to it: its destructor disconnects them.
 */
#include "event.hpp"

#include <casement/arguments.hpp>
#include "groups.hpp"

#include <algorithm>

namespace casement::gtk::core {
namespace {

using nlohmann::json;

// Checks byte by byte for ASCII, so an empty name and any name with a non-ASCII letter are
// refused.
bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

constexpr std::string_view bad_event_name =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// The script that hands one event to a page callback. The message travels as a JS string literal
// of its JSON text (ASCII only, so no character can end the literal or the script early); the
// page parses it with the JSON.parse the global script interface saved before any page script.
std::string delivery_script(std::uint32_t handler, const json& message) {
  const std::string text = message.dump(-1, ' ', true, json::error_handler_t::replace);
  // The optional chaining makes the script do nothing in a document that lacks the interface or
  // its runCallback.
  return "window.__CASEMENT__?.runCallback?.(" + std::to_string(handler) + ", " +
         json(text).dump(-1, ' ', true) + ");";
}

// Reads `event` and checks its form.
std::optional<std::string> event_name(Arguments& args) {
  auto name = args.text("event");
  if (name && !valid_event_name(*name)) {
    args.fail("event", bad_event_name);
    return std::nullopt;
  }
  return name;
}

}  // namespace

// The handlers carry a raw pointer to this group, so they must not outlast it. Views that were
// destroyed earlier have already left watched_, so the pointers still in it can be used.
EventGroup::~EventGroup() {
  for (const auto& w : watched_) {
    g_signal_handler_disconnect(w.webview, w.committed);
    g_signal_handler_disconnect(w.webview, w.destroyed);
  }
}

bool EventGroup::handle(PluginCall call) {
  if (call.command == "listen") listen(call);
  else if (call.command == "unlisten") unlisten(call);
  else if (call.command == "emit") emit(call, false);
  else if (call.command == "emit_to") emit(call, true);
  else return false;
  return true;
}

void EventGroup::listen(PluginCall& call) {
  auto& answer = call.request.answer;
  Arguments args(call.command, call.request.payload);
  auto event = event_name(args);
  const auto handler = args.id("handler");
  // The optionals above are dereferenced only after this check.
  if (args.failed()) return answer.reject_text(args.failure());
  const std::string& label = call.request.caller.webview;
  const NativeWindow* window = app_.window(label);
  if (!window) return answer.reject_text("web view `" + label + "` not found");
  // The view is watched before its listener is stored, so no stored listener lacks a watch to
  // clear it.
  watch(*window);
  // Ids are counted across all views and start at 1.
  const std::uint32_t id = ++last_id_;
  listeners_.push_back({id, std::move(*event), label, *handler});
  answer.send(Answer::success(std::to_string(id)));
}

void EventGroup::unlisten(PluginCall& call) {
  auto& answer = call.request.answer;
  Arguments args(call.command, call.request.payload);
  const auto event = event_name(args);
  const auto id = args.id("eventId");
  if (args.failed()) return answer.reject_text(args.failure());
  // Only the caller's own listeners: one page cannot silence another's.
  std::erase_if(listeners_, [&](const Listener& l) {
    return l.id == *id && l.event == *event && l.webview == call.request.caller.webview;
  });
  answer.send(Answer::success("null"));
}

void EventGroup::emit(PluginCall& call, bool targeted) {
  auto& answer = call.request.answer;
  Arguments args(call.command, call.request.payload);
  std::optional<std::string> target;
  if (targeted) target = args.text("target");
  const auto event = event_name(args);
  if (args.failed()) return answer.reject_text(args.failure());
  const json payload = args.value("payload");

  // The scripts run later, in the web processes: nothing here changes the listener list.
  for (const auto& l : listeners_) {
    if (l.event != *event) continue;
    const NativeWindow* window = app_.window(l.webview);
    // Listeners whose window can no longer be found are skipped. A target matches either the
    // listener's web view label or the label of its window; without a target, every listener of
    // the event matches.
    if (!window || (target && *target != l.webview && *target != window->label)) continue;
    // Built anew for each listener because the message carries that listener's own id.
    const json message = {{"event", *event}, {"payload", payload}, {"id", l.id}};
    const std::string script = delivery_script(l.handler, message);
    // No completion callback is given, so the emitter's success says the scripts were handed over,
    // not that they ran.
    webkit_web_view_evaluate_javascript(window->webview, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  answer.send(Answer::success("null"));
}

void EventGroup::watch(const NativeWindow& window) {
  // One watch serves all of a view's listeners; a second would only repeat the same clean-up.
  if (std::any_of(watched_.begin(), watched_.end(),
                  [&](const Watch& w) { return w.webview == window.webview; }))
    return;
  const gulong committed =
      g_signal_connect(window.webview, "load-changed",
                       G_CALLBACK(+[](WebKitWebView* webview, WebKitLoadEvent load, gpointer self) {
                         // Commit is the point where the new document takes over. A load that
                         // starts but never commits leaves the old page in place, and its
                         // listeners with it.
                         if (load == WEBKIT_LOAD_COMMITTED)
                           static_cast<EventGroup*>(self)->forget(webview, false);
                       }),
                       this);
  const gulong destroyed = g_signal_connect(
      window.webview, "destroy", G_CALLBACK(+[](GtkWidget* webview, gpointer self) {
        static_cast<EventGroup*>(self)->forget(WEBKIT_WEB_VIEW(webview), true);
      }),
      this);
  watched_.push_back({window.webview, window.label, committed, destroyed});
}

// After a commit the watch stays, ready for listeners of the next document. After destruction it
// goes too, so no pointer to the dead view is left behind.
void EventGroup::forget(WebKitWebView* webview, bool destroyed) {
  auto it = std::find_if(watched_.begin(), watched_.end(),
                         [&](const Watch& w) { return w.webview == webview; });
  if (it == watched_.end()) return;
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview == it->label; });
  if (!destroyed) return;
  // The handler ids live in the watch entry, so both are disconnected before it is erased. This
  // runs inside the destroy handler itself; GLib allows a handler to disconnect itself while
  // running.
  g_signal_handler_disconnect(webview, it->committed);
  g_signal_handler_disconnect(webview, it->destroyed);
  watched_.erase(it);
}

std::unique_ptr<Plugin> event_group(const App& app) { return std::make_unique<EventGroup>(app); }

}  // namespace casement::gtk::core
