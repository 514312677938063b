#pragma once
// The engine's event registrations one owner made, removed together. Removing a registration
// makes the engine release its handler, and with it whatever the handler captured.

#include "callback.hpp"

#include <eventtoken.h>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace casement::win32 {

class EventTokens {
public:
  EventTokens() = default;
  EventTokens(const EventTokens&) = delete;
  EventTokens& operator=(const EventTokens&) = delete;
  ~EventTokens() { remove_all(); }

  // Registers `body` as the handler of one event of `source` through its add_/remove_ pair (of
  // `source` or of an interface it derives from).
  template <class Source, class Handler, class Function>
  HRESULT listen(std::type_identity_t<Source>* source,
                 HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
                 HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken),
                 Function body) {
    auto handler = callback<Handler>(std::move(body));
    EventRegistrationToken token{};
    const HRESULT added = (source->*add)(handler.Get(), &token);
    if (FAILED(added)) return added;
    removals_.push_back([owner = ComPtr<Source>(source), remove, token] {
      (owner.Get()->*remove)(token);
    });
    return added;
  }

  // Newest first, the reverse of the order they were made in.
  void remove_all() {
    auto removals = std::exchange(removals_, {});
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) (*it)();
  }

private:
  std::vector<std::function<void()>> removals_;
};

}  // namespace casement::win32
