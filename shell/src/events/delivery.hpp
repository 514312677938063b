#pragma once

#include "backend/backend.hpp"
#include "events/listeners.hpp"

#include <nlohmann/json.hpp>

namespace casement {

// Hands one event to a listener: runs __CASEMENT__.runCallback(handler, "<JSON of {event,
// payload, id}>") in the listener's web view.
void deliver(backend::Webview& webview, const EventListeners::Listener& listener,
             const nlohmann::json& payload);

}  // namespace casement
