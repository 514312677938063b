// The "event" group: pages listen for named events and emit them to every web view or to one
// target.
//
// listen {event, handler}      -> the listener's id; `handler` is a callback id of the page
// unlisten {event, eventId}    -> null; removes the caller's own listener
// emit {event, payload?}       -> null; to every listener of the event
// emit_to {target, event, payload?} -> null; to listeners in the web view or window `target`
//
// Delivery runs __CASEMENT__.runCallback(handler, "<JSON of {event, payload, id}>") in the
// listener's web view.
#include "groups.hpp"

#include "events/delivery.hpp"

#include <casement/arguments.hpp>

#include <algorithm>

namespace casement {
namespace {

using nlohmann::json;

bool valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '/' || c == ':' || c == '_';
  });
}

constexpr std::string_view bad_event_name =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Reads `event` and checks its form.
std::optional<std::string> event_name(Arguments& args) {
  auto name = args.text("event");
  if (name && !valid_event_name(*name)) {
    args.fail("event", bad_event_name);
    return std::nullopt;
  }
  return name;
}

class EventGroup final : public Plugin {
public:
  EventGroup(backend::Backend& backend, EventListeners& listeners)
      : backend_(backend), listeners_(listeners) {}
  std::string_view name() const override { return "event"; }

  bool handle(PluginCall call) override {
    if (call.command == "listen") listen(call);
    else if (call.command == "unlisten") unlisten(call);
    else if (call.command == "emit") emit(call, false);
    else if (call.command == "emit_to") emit(call, true);
    else return false;
    return true;
  }

private:
  void listen(PluginCall& call) {
    auto& answer = call.request.answer;
    Arguments args(call.command, call.request.payload);
    auto event = event_name(args);
    const auto handler = args.id("handler");
    if (args.failed()) return answer.reject_text(args.failure());
    const std::string& label = call.request.caller.webview;
    if (!backend_.webview(label)) return answer.reject_text("web view `" + label + "` not found");
    const std::uint32_t id = listeners_.listen(std::move(*event), label, *handler);
    answer.send(Answer::success(std::to_string(id)));
  }

  void unlisten(PluginCall& call) {
    auto& answer = call.request.answer;
    Arguments args(call.command, call.request.payload);
    const auto event = event_name(args);
    const auto id = args.id("eventId");
    if (args.failed()) return answer.reject_text(args.failure());
    listeners_.unlisten(*event, *id, call.request.caller.webview);
    answer.send(Answer::success("null"));
  }

  void emit(PluginCall& call, bool targeted) {
    auto& answer = call.request.answer;
    Arguments args(call.command, call.request.payload);
    std::optional<std::string> target;
    if (targeted) target = args.text("target");
    const auto event = event_name(args);
    if (args.failed()) return answer.reject_text(args.failure());
    const json payload = args.value("payload");

    // The scripts run later, in the web processes: nothing here changes the listener list.
    for (const auto& l : listeners_.all()) {
      if (l.event != *event) continue;
      backend::Webview* webview = backend_.webview(l.webview);
      if (!webview || (target && *target != l.webview && *target != webview->window_label())) continue;
      deliver(*webview, l, payload);
    }
    answer.send(Answer::success("null"));
  }

  backend::Backend& backend_;
  EventListeners& listeners_;
};

}  // namespace

std::unique_ptr<Plugin> event_group(backend::Backend& backend, EventListeners& events) {
  return std::make_unique<EventGroup>(backend, events);
}

}  // namespace casement
