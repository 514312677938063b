#include <casement/decision.hpp>
#include <casement/dispatcher.hpp>

#include <exception>

namespace casement {
namespace {

// What a call's channel reports back while the handler may still be running.
struct Pending {
  explicit Pending(AnswerChannel::Settle deliver) : deliver(std::move(deliver)) {}
  AnswerChannel::Settle deliver;
  bool dispatching = true;
  bool abandoned = false;
};

std::string not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::string dropped(std::string_view name) {
  return "Command " + std::string(name) + " ended without an answer";
}

}  // namespace

Dispatcher::Dispatcher(const Policy& policy, CommandHandler handler,
                       std::vector<std::unique_ptr<Plugin>> plugins)
    : policy_(policy), handler_(std::move(handler)), plugins_(std::move(plugins)) {}

Plugin* Dispatcher::plugin(std::string_view group) const {
  for (const auto& plugin : plugins_)
    if (plugin->name() == group) return plugin.get();
  return nullptr;
}

void Dispatcher::dispatch(Call call) {
  auto decision = decide(policy_, call.name, call.caller);
  if (decision.kind == Decision::Kind::refused) {
    call.settle(Answer::failure_text("Command " + call.name + " not allowed by ACL"));
    return;
  }

  // A channel dropped while its handler runs is answered once the handler has said whether it
  // knew the command; one dropped later is answered at once.
  auto pending = std::make_shared<Pending>(std::move(call.settle));
  AnswerChannel channel([pending, name = call.name](std::optional<Answer> answer) {
    if (answer) pending->deliver(std::move(*answer));
    else if (pending->dispatching) pending->abandoned = true;
    else pending->deliver(Answer::failure_text(dropped(name)));
  });

  bool handled = false;
  std::string failure;
  try {
    // Scoped so that a request nobody took is dropped while the call still counts as running.
    CommandRequest request{call.name, std::move(call.payload), std::move(channel),
                           std::move(call.caller), std::move(decision.access)};
    if (decision.kind == Decision::Kind::application) {
      handled = handler_(std::move(request));
    } else if (Plugin* target = plugin(decision.group)) {
      handled = target->handle(PluginCall{std::string(decision.command), std::move(request),
                                          std::move(decision.scope)});
    }
  } catch (const std::exception& error) {
    handled = true;
    failure = error.what();
  }
  pending->dispatching = false;
  if (pending->abandoned)
    pending->deliver(Answer::failure_text(!handled        ? not_found(call.name)
                                          : failure.empty() ? dropped(call.name)
                                                            : failure));
}

std::optional<Payload> json_payload(std::string_view text) {
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return Payload(std::move(value));
}

}  // namespace casement
