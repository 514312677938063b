#include "policy/decision.hpp"
#include "bridge/dispatcher.hpp"

#include <exception>
#include <optional>
#include <string>

namespace casement {
namespace {

// What a call's channel reports back while the handler may still be running.
struct Pending {
  Pending(AnswerChannel::Settle deliver, std::string name)
      : deliver(std::move(deliver)), name(std::move(name)) {}
  AnswerChannel::Settle deliver;
  std::string name;
  bool dispatching = true;
  bool abandoned = false;
};

std::string not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::string dropped(std::string_view name) {
  return "Command " + std::string(name) + " ended without an answer";
}

// The code unit of a "\uXXXX" escape at `at`, if there is one.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

bool is_high(std::optional<unsigned> unit) { return unit && *unit >= 0xd800 && *unit <= 0xdbff; }
bool is_low(std::optional<unsigned> unit) { return unit && *unit >= 0xdc00 && *unit <= 0xdfff; }

// The JSON text with every escaped lone surrogate written as an escaped U+FFFD.
std::string without_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const auto unit = escaped_unit(text, i);
    if (is_high(unit) && is_low(escaped_unit(text, i + 6))) {
      out.append(text.substr(i, 12));
      i += 12;
    } else if (is_high(unit) || is_low(unit)) {
      out += "\\ufffd";
      i += 6;
    } else {
      out.append(text.substr(i, 2));  // any other escape, kept whole so "\\u..." stays text
      i += 2;
    }
  }
  return out;
}

std::optional<Payload> read_json(std::string_view text) {
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return Payload(std::move(value));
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
  auto pending = std::make_shared<Pending>(std::move(call.settle), call.name);
  AnswerChannel channel([pending](std::optional<Answer> answer) {
    if (answer) pending->deliver(std::move(*answer));
    else if (pending->dispatching) pending->abandoned = true;
    else pending->deliver(Answer::failure_text(dropped(pending->name)));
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
  // Rewritten only when it may hold an escaped surrogate; otherwise read in place.
  if (text.find("\\u") != std::string_view::npos) return read_json(without_lone_surrogates(text));
  return read_json(text);
}

}  // namespace casement
