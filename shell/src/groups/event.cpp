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

#include "command_table.hpp"
#include "events/delivery.hpp"

#include <casement/arguments.hpp>

#include <algorithm>
#include <array>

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
  EventGroup(const WindowRegistry& windows, EventListeners& listeners)
      : windows_(windows), listeners_(listeners) {}
  std::string_view name() const override { return "event"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<EventGroup>>({
        {"listen", &EventGroup::listen},
        {"unlisten", &EventGroup::unlisten},
        {"emit", &EventGroup::emit},
        {"emit_to", &EventGroup::emit_to},
    });
    return run_command(*this, commands, call);
  }

private:
  Reply listen(Arguments& args, const Caller& caller) {
    auto event = event_name(args);
    const auto handler = args.id("handler");
    if (args.failed()) return args.failure();
    const std::string& label = caller.webview;
    if (!windows_.webview(label)) return "web view `" + label + "` not found";
    return json(listeners_.listen(std::move(*event), label, *handler));
  }

  Reply unlisten(Arguments& args, const Caller& caller) {
    const auto event = event_name(args);
    const auto id = args.id("eventId");
    if (args.failed()) return args.failure();
    listeners_.unlisten(*event, *id, caller.webview);
    return json(nullptr);
  }

  Reply emit(Arguments& args, const Caller&) { return deliver_all(args, std::nullopt); }
  Reply emit_to(Arguments& args, const Caller&) {
    auto target = args.text("target");
    return deliver_all(args, target);
  }

  // To every listener of `event`, or only to those in the web view or window `target`.
  Reply deliver_all(Arguments& args, const std::optional<std::string>& target) {
    const auto event = event_name(args);
    if (args.failed()) return args.failure();
    const json payload = args.value("payload");

    // The scripts run later, in the web processes: nothing here changes the listener list.
    for (const auto& l : listeners_.all()) {
      if (l.event != *event) continue;
      backend::Webview* webview = windows_.webview(l.webview);
      if (!webview || (target && *target != l.webview && *target != webview->window_label())) continue;
      deliver(*webview, l, payload);
    }
    return json(nullptr);
  }

  const WindowRegistry& windows_;
  EventListeners& listeners_;
};

}  // namespace

std::unique_ptr<Plugin> event_group(const WindowRegistry& windows, EventListeners& events) {
  return std::make_unique<EventGroup>(windows, events);
}

}  // namespace casement
