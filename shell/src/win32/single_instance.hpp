#pragma once
// This process as the one running instance of the application in the person's session, and the
// way a later start reaches it.

#include "backend/backend.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>
#include <variant>

namespace casement::win32 {

// What this process holds as the running instance: the named object that says so, and the hidden
// window a later start finds it by. Both go with it; an empty claim holds nothing.
class InstanceClaim {
public:
  InstanceClaim() = default;
  InstanceClaim(HANDLE name, HWND listener, std::unique_ptr<std::function<void()>> again);
  InstanceClaim(InstanceClaim&& other) noexcept;
  InstanceClaim& operator=(InstanceClaim&& other) noexcept;
  ~InstanceClaim();

private:
  void release();

  HANDLE name_ = nullptr;
  HWND listener_ = nullptr;
  std::unique_ptr<std::function<void()>> again_;  // the listener points at it
};

// Claims the application's identifier for this process in this session: a mutex
// "Local\<identifier>". Local, not Global, because what a later start does with the running
// instance, bringing its window to the front, only works inside one session. When another process
// holds it, that one is let take the foreground and asked to show itself, and AlreadyRunning
// comes back. Otherwise `host` hears `started_again`, on this thread from its message loop, each
// time a later start asks; Windows has no activation token to pass on. An identifier the system
// cannot name an object by leaves every start on its own: an empty claim, with a line on the log.
std::variant<InstanceClaim, backend::AlreadyRunning> claim_instance(backend::Host& host);

}  // namespace casement::win32
