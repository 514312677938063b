#include "scope_match.hpp"

#include <casement/arguments.hpp>
#include <casement/opener.hpp>
#include "page_scripts/scripts.hpp"
#include <casement/url.hpp>

#include <algorithm>
#include <filesystem>
#include <variant>

namespace casement::opener {
namespace {

// Longer than any address a handler needs, short enough to stay one argument of a command line.
constexpr std::size_t max_url_length = 32 * 1024;

struct Refusal {
  std::string text;
};

// The text under `key`, or the failure text the page sees; absent (when optional) gives nothing.
std::variant<std::optional<std::string>, Refusal> string_arg(const Payload& payload,
                                                             std::string_view command,
                                                             std::string_view key, bool required) {
  Arguments args(command, payload);
  auto text = required ? args.text(key) : args.optional_text(key);
  if (args.failed()) return Refusal{args.failure()};
  return text;
}

// An absolute URL of printable ASCII with its scheme in lower case (schemes are
// case-insensitive; the scope's patterns are written in lower case), or why not.
std::variant<std::string, Refusal> checked_url(const std::string& text) {
  if (text.size() > max_url_length)
    return Refusal{"URL is longer than " + std::to_string(max_url_length) + " bytes"};
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto url = parse_url(text);
  if (!ascii || !url) return Refusal{"Not a valid URL: " + text};
  std::string out = url->text;
  std::transform(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(url->scheme().size()),
                 out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

// An absolute path without "." or ".." steps, or why not.
std::variant<std::string, Refusal> checked_path(const std::string& text) {
  if (text.find('\0') != std::string::npos) return Refusal{"Path holds a NUL character"};
  const std::filesystem::path path(text);
  if (!path.is_absolute()) return Refusal{"Path must be absolute: " + text};
  return path.lexically_normal().string();
}

// Answers the call with JSON null on success, or with the launcher's error text.
Launcher::Done answer_through(AnswerChannel channel) {
  auto shared = std::make_shared<AnswerChannel>(std::move(channel));
  return [shared](std::optional<std::string> error) {
    if (error) shared->reject_text(*error);
    else shared->send(Answer::success("null"));
  };
}

class Opener final : public Plugin {
public:
  Opener(Settings settings, std::unique_ptr<Launcher> launcher)
      : settings_(settings), launcher_(std::move(launcher)) {}

  std::string_view name() const override { return "opener"; }

  std::vector<PageScript> page_scripts() const override {
    if (!settings_.intercept_links) return {};
    // Where the page may not open links, its clicks go to the window's own new-window rules.
    return {{std::string(scripts::opener_links), "plugin:opener|open_url"}};
  }

  bool handle(PluginCall call) override {
    std::optional<Refusal> refusal;
    if (call.command == "open_url") refusal = open_url(call);
    else if (call.command == "open_path") refusal = open_path(call);
    else if (call.command == "reveal_item_in_dir") refusal = reveal(call);
    else return false;
    if (refusal) call.request.answer.reject_text(refusal->text);
    return true;
  }

private:
  // Each returns why the call is refused, or nothing once the launcher has the channel.
  std::optional<Refusal> open_url(PluginCall& call) {
    const auto& payload = call.request.payload;
    auto url = string_arg(payload, "open_url", "url", true);
    if (auto* r = std::get_if<Refusal>(&url)) return *r;
    auto with = string_arg(payload, "open_url", "with", false);
    if (auto* r = std::get_if<Refusal>(&with)) return *r;
    const auto& app = std::get<0>(with);

    auto checked = checked_url(*std::get<0>(url));
    if (auto* r = std::get_if<Refusal>(&checked)) return *r;
    const auto& target = std::get<std::string>(checked);
    if (!scope_allows(call.scope, "url", target, app))
      return Refusal{"Not allowed to open url " + target + (app ? " with " + *app : "")};
    if (app) return Refusal{"Opening with a named application is not supported"};
    launcher_->open_url(target, answer_through(std::move(call.request.answer)));
    return std::nullopt;
  }

  std::optional<Refusal> open_path(PluginCall& call) {
    const auto& payload = call.request.payload;
    auto path = string_arg(payload, "open_path", "path", true);
    if (auto* r = std::get_if<Refusal>(&path)) return *r;
    auto with = string_arg(payload, "open_path", "with", false);
    if (auto* r = std::get_if<Refusal>(&with)) return *r;
    const auto& app = std::get<0>(with);

    auto checked = checked_path(*std::get<0>(path));
    if (auto* r = std::get_if<Refusal>(&checked)) return *r;
    const auto& target = std::get<std::string>(checked);
    if (!scope_allows(call.scope, "path", target, app))
      return Refusal{"Not allowed to open path " + target + (app ? " with " + *app : "")};
    if (app) return Refusal{"Opening with a named application is not supported"};
    launcher_->open_path(target, answer_through(std::move(call.request.answer)));
    return std::nullopt;
  }

  // Takes no scope: the policy's grant is the whole check.
  std::optional<Refusal> reveal(PluginCall& call) {
    auto path = string_arg(call.request.payload, "reveal_item_in_dir", "path", true);
    if (auto* r = std::get_if<Refusal>(&path)) return *r;
    auto checked = checked_path(*std::get<0>(path));
    if (auto* r = std::get_if<Refusal>(&checked)) return *r;
    launcher_->reveal_item_in_dir(std::get<std::string>(checked),
                                  answer_through(std::move(call.request.answer)));
    return std::nullopt;
  }

  Settings settings_;
  std::unique_ptr<Launcher> launcher_;
};

}  // namespace

std::unique_ptr<Plugin> init(Settings settings, std::unique_ptr<Launcher> launcher) {
  return std::make_unique<Opener>(settings, std::move(launcher));
}

}  // namespace casement::opener
