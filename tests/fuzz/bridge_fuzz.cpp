// Any bytes as a serialised invoke message, decoded as the shell decodes a web process's message,
// then decided by the real generated policy and answered by the application's command table, the
// opener over a fake launcher, and stand-ins for the shell's other command groups.
//
// Input: one control byte (bit 0: the calling window; bits 1-2: how the launcher finishes; bit 3:
// the policy with remote grants), then the message's serialised "(ayvssas)" form.
#include "command_table.hpp"
#include "fuzz_check.hpp"
#include "generated_context.hpp"
#include "invoke_decode.hpp"

#include "assets/asset_server.hpp"
#include "bridge/dispatcher.hpp"
#include <casement/opener.hpp>

#include <casement/glob.hpp>

#include <algorithm>
#include <memory>

namespace {

using casement::Answer;
using fuzz::require;

enum class Finish { at_once, with_error, later, never };

// What the command groups were asked to do for the current input.
struct Reached {
  Finish finish = Finish::at_once;
  std::vector<casement::opener::Launcher::Done> held;
  int plugin_calls = 0;  // calls that got past the policy to a command group
};

class FakeLauncher final : public casement::opener::Launcher {
public:
  explicit FakeLauncher(std::shared_ptr<Reached> reached) : reached_(std::move(reached)) {}
  void open_url(std::string_view, Done done) override { finish(std::move(done)); }
  void open_path(std::string_view, Done done) override { finish(std::move(done)); }
  void reveal_item_in_dir(std::string_view, Done done) override { finish(std::move(done)); }

private:
  void finish(Done done) {
    ++reached_->plugin_calls;
    switch (reached_->finish) {
      case Finish::at_once: done(std::nullopt); break;
      case Finish::with_error: done("No such file or directory"); break;
      case Finish::later:
      case Finish::never: reached_->held.push_back(std::move(done)); break;
    }
  }
  std::shared_ptr<Reached> reached_;
};

// Stands in for a shell command group that answers from GTK: records that the call got through.
class GroupStandIn final : public casement::Plugin {
public:
  GroupStandIn(std::string name, std::shared_ptr<Reached> reached)
      : name_(std::move(name)), reached_(std::move(reached)) {}
  std::string_view name() const override { return name_; }
  bool handle(casement::PluginCall call) override {
    ++reached_->plugin_calls;
    call.request.answer.send(Answer::success("null"));
    return true;
  }

private:
  std::string name_;
  std::shared_ptr<Reached> reached_;
};

// The application's policy grants remote pages nothing, so a variant with one remote grant (and a
// denial inside it) takes page URLs from the message through the policy's URL patterns.
constexpr std::string_view remote_command = "plugin:window|title";
constexpr std::string_view granted_sites = "https://*.example.org/[a-z]*";
constexpr std::string_view denied_site = "https://deny.example.org/*";

casement::AppContext with_remote_grant(casement::AppContext context) {
  auto entry = [](std::string_view url) {
    casement::GrantEntry e;
    e.remote_url = casement::compile_glob(url);
    e.windows.push_back(casement::compile_glob("main"));
    return e;
  };
  context.policy.grants[std::string(remote_command)].push_back(entry(granted_sites));
  context.policy.denials[std::string(remote_command)].push_back(entry(denied_site));
  return context;
}

// Whether the URL is one the variant's grant covers, worked out without the glob matcher.
bool granted_site(std::string_view url) {
  constexpr std::string_view scheme = "https://", domain = ".example.org/";
  if (!url.starts_with(scheme) || url.starts_with("https://deny.example.org/")) return false;
  for (auto at = url.find(domain, scheme.size()); at != std::string_view::npos;
       at = url.find(domain, at + 1)) {
    const auto next = at + domain.size();
    if (next < url.size() && url[next] >= 'a' && url[next] <= 'z') return true;
  }
  return false;
}

struct Bridge {
  casement::AppContext context;
  std::shared_ptr<Reached> reached = std::make_shared<Reached>();
  std::unique_ptr<casement::Dispatcher> dispatcher;

  explicit Bridge(casement::AppContext built) : context(std::move(built)) {
    std::vector<std::unique_ptr<casement::Plugin>> plugins;
    plugins.push_back(casement::opener::init({true}, std::make_unique<FakeLauncher>(reached)));
    for (const auto& [key, entry] : context.policy.catalogue)
      if (const auto group = casement::group_of(key); group != "opener")
        plugins.push_back(std::make_unique<GroupStandIn>(std::string(group), reached));
    dispatcher = std::make_unique<casement::Dispatcher>(context.policy, vintrel::command_table,
                                                        std::move(plugins));
  }
};

Bridge& bridge(bool remote_grants) {
  static Bridge application(vintrel::generate_context());
  static Bridge remote(with_remote_grant(vintrel::generate_context()));
  return remote_grants ? remote : application;
}

// The page parses every answer as JSON.
void check_answer(const std::optional<Answer>& answer, std::string_view input) {
  require(answer.has_value(), "the dispatcher settles with an answer", input);
  const auto parsed = nlohmann::json::parse(answer->json, nullptr, false);
  require(!parsed.is_discarded(), "an answer is JSON text", input);
}

struct Settled {
  int count = 0;
  std::optional<Answer> answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = fuzz::text_of(data, size);
  const bool remote_grants = data[0] & 8;
  Bridge& b = bridge(remote_grants);
  *b.reached = Reached{};
  b.reached->finish = static_cast<Finish>((data[0] >> 1) & 3);
  const std::string window = data[0] & 1 ? "main" : "settings";

  GVariant* message = g_variant_ref_sink(g_variant_new_from_data(
      G_VARIANT_TYPE("(ayvssas)"), data + 1, size - 1, FALSE, nullptr, nullptr));
  auto decoded = casement::gtk::decode_invoke(message);
  g_variant_unref(message);

  if (auto* failure = std::get_if<std::string>(&decoded)) {
    check_answer(Answer::failure_text(*failure), input);
    return 0;
  }
  auto& call = std::get<casement::DecodedInvoke>(decoded);
  const bool framed_by_others =
      std::any_of(call.ancestors.begin(), call.ancestors.end(),
                  [](const std::string& ancestor) { return ancestor != casement::local_origin; });
  require((call.origin.kind == casement::Origin::Kind::local) ==
              (call.origin.text == casement::local_origin && !framed_by_others),
          "only the exact local origin, framed by nothing else, is local", input);
  const bool local_main = call.origin.kind == casement::Origin::Kind::local && window == "main";
  const bool remote_granted = remote_grants && call.origin.kind == casement::Origin::Kind::remote &&
                              window == "main" && call.name == remote_command &&
                              granted_site(call.url);

  auto settled = std::make_shared<Settled>();
  b.dispatcher->dispatch(casement::Call{
      std::move(call.name), std::move(call.payload),
      casement::Caller{window, window, std::move(call.origin), std::move(call.url)},
      [settled](std::optional<Answer> answer) {
        ++settled->count;
        settled->answer = std::move(answer);
      }});

  // Answers the launcher held come in after dispatch returned, or never, with the completion dropped.
  auto held = std::move(b.reached->held);
  if (b.reached->finish == Finish::later)
    for (auto& done : held) done(std::nullopt);
  held.clear();

  require(settled->count == 1, "every call settles exactly once", input);
  check_answer(settled->answer, input);
  require(b.reached->plugin_calls == 0 || local_main || remote_granted,
          "only local pages in main, or granted remote pages, reach a command group", input);
  return 0;
}
