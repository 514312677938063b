#include "events/delivery.hpp"

#include <string>

namespace casement {
namespace {

using nlohmann::json;

// The message travels as a JS string literal of its JSON text (ASCII only, so no character can
// end the literal or the script early); the page parses it with the JSON.parse the global script
// interface saved before any page script.
std::string delivery_script(std::uint32_t handler, const json& message) {
  const std::string text = message.dump(-1, ' ', true, json::error_handler_t::replace);
  return "window.__CASEMENT__?.runCallback?.(" + std::to_string(handler) + ", " +
         json(text).dump(-1, ' ', true) + ");";
}

}  // namespace

void deliver(backend::Webview& webview, const EventListeners::Listener& listener,
             const json& payload) {
  const json message = {{"event", listener.event}, {"payload", payload}, {"id", listener.id}};
  webview.run_script(delivery_script(listener.handler, message));
}

}  // namespace casement
