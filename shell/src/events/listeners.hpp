#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// The pages' event listeners. A listener belongs to the web view and the document that
// registered it: the shell forgets it when that web view commits a new document or goes.
class EventListeners {
public:
  struct Listener {
    std::uint32_t id;
    std::string event;
    std::string webview;     // label
    std::uint32_t handler;   // the page's callback id
  };

  // The new listener's id; ids are never reused.
  std::uint32_t listen(std::string event, std::string webview, std::uint32_t handler);
  // Removes the listener only when it is `webview`'s own: one page cannot silence another's.
  void unlisten(std::string_view event, std::uint32_t id, std::string_view webview);
  void forget(std::string_view webview);

  const std::vector<Listener>& all() const { return listeners_; }
  std::size_t listener_count() const { return listeners_.size(); }

private:
  std::vector<Listener> listeners_;
  std::uint32_t last_id_ = 0;
};

}  // namespace casement
