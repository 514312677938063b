#pragma once

#include <casement/command.hpp>
#include <casement/plugin.hpp>
#include <casement/policy.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// One call as it arrives from a page, before anything is decided.
struct Call {
  std::string name;
  Payload payload;
  Caller caller;
  AnswerChannel::Settle settle;  // receives exactly one answer
};

// The native end of the command bridge: decides each call against the policy and hands it to a
// plug-in or to the application's command handler. Every call's settle receives exactly one
// answer, whatever the handler does with its channel.
class Dispatcher {
public:
  Dispatcher(const Policy& policy, CommandHandler handler,
             std::vector<std::unique_ptr<Plugin>> plugins);

  void dispatch(Call call);

  Plugin* plugin(std::string_view group) const;

private:
  const Policy& policy_;
  CommandHandler handler_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

// The arguments of a call sent as JSON text; nothing when the text is not JSON. A string that
// holds half of a surrogate pair (which a page script can make, and JSON.stringify writes as a
// lone "\udXXX" escape) reads with U+FFFD in its place, as the web platform turns such strings
// into text everywhere else; command names get the same treatment where they are sent.
std::optional<Payload> json_payload(std::string_view text);

}  // namespace casement
