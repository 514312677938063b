#pragma once

#include "app.hpp"

#include <casement/plugin.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace casement::gtk::core {

// The "event" group: pages listen for named events and emit them to every web view or to one
// target. A listener belongs to the web view and the document that registered it: it is
// forgotten when that web view commits a new document or is destroyed.
//
// listen {event, handler}      -> the listener's id; `handler` is a callback id of the page
// unlisten {event, eventId}    -> null; removes the caller's own listener
// emit {event, payload?}       -> null; to every listener of the event
// emit_to {target, event, payload?} -> null; to listeners in the web view or window `target`
//
// Delivery runs __CASEMENT__.runCallback(handler, "<JSON of {event, payload, id}>") in the
// listener's web view.
class EventGroup final : public Plugin {
public:
  explicit EventGroup(const App& app) : app_(app) {}
  ~EventGroup() override;
  EventGroup(const EventGroup&) = delete;
  EventGroup& operator=(const EventGroup&) = delete;

  std::string_view name() const override { return "event"; }
  bool handle(PluginCall call) override;

  // How many listeners are registered in all web views.
  std::size_t listener_count() const { return listeners_.size(); }

private:
  struct Listener {
    std::uint32_t id;
    std::string event;
    std::string webview;  // label
    std::uint32_t handler;
  };
  // A web view whose navigations and end we follow while it has had listeners.
  struct Watch {
    WebKitWebView* webview;
    std::string label;
    gulong committed;
    gulong destroyed;
  };

  void listen(PluginCall& call);
  void unlisten(PluginCall& call);
  void emit(PluginCall& call, bool targeted);
  void watch(const NativeWindow& window);
  void forget(WebKitWebView* webview, bool destroyed);

  const App& app_;
  std::vector<Listener> listeners_;
  std::vector<Watch> watched_;
  std::uint32_t last_id_ = 0;
};

}  // namespace casement::gtk::core
