/*
 * Keeps all listeners in one vector in order of registration; removals scan it whole.
 */
#include "listeners.hpp"

#include <utility>

namespace casement {

std::uint32_t EventListeners::listen(std::string event, std::string webview, std::uint32_t handler) {
  // Incremented before use, so the first id is 1.
  const std::uint32_t id = ++last_id_;
  listeners_.push_back({id, std::move(event), std::move(webview), handler});
  return id;
}

void EventListeners::unlisten(std::string_view event, std::uint32_t id, std::string_view webview) {
  // All three must match; otherwise nothing is removed and the caller is not told.
  std::erase_if(listeners_, [&](const Listener& l) {
    return l.id == id && l.event == event && l.webview == webview;
  });
}

void EventListeners::forget(std::string_view webview) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview == webview; });
}

}  // namespace casement
