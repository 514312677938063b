// Any bytes as a sequence of the extension's bridge messages to one web view, read as the shell
// reads them over one document registry (fresh for each input): documents registered and gone, and
// calls naming them, decided by the real generated policy and answered by the application's command
// table, the opener over a fake launcher, and stand-ins for the shell's other command groups.
//
// Input: one control byte (bit 0: the calling window; bits 1-2: how the launcher finishes; bit 3:
// the policy with remote grants), then records: a kind byte (its value mod 4: a "(tssas)"
// registration, a "(t)" farewell, a "(tayv)" call, or a call in the older "(ayvssas)" shape), two
// bytes of length (little-endian) and that many bytes, or what is left, as the serialised message.
// The target keeps its own account of which number names which document, so that a call is checked
// against the registration that really named its caller.
#include "command_table.hpp"
#include "fuzz_check.hpp"
#include "generated_context.hpp"
#include "gobject_ptr.hpp"
#include "invoke_decode.hpp"

#include "bridge/dispatcher.hpp"
#include "url/local_origin.hpp"
#include <casement/opener.hpp>

#include <casement/glob.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
  bool remote_grants;
  std::shared_ptr<Reached> reached = std::make_shared<Reached>();
  std::unique_ptr<casement::Dispatcher> dispatcher;

  Bridge(casement::AppContext built, bool with_grants)
      : context(std::move(built)), remote_grants(with_grants) {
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
  static Bridge application(vintrel::generate_context(), false);
  static Bridge remote(with_remote_grant(vintrel::generate_context()), true);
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

// What a document's registration said, as this target reads it (GLib's format strings, not the
// shell's member-by-member reading).
struct Document {
  std::string origin;
  std::string url;
  std::vector<std::string> ancestors;
};

// The target's own account of the registry: a number registered while it names a document names
// none afterwards, and a farewell forgets it.
using Documents = std::map<std::uint64_t, Document>;

void remember(Documents& documents, std::uint64_t number, Document document) {
  if (!documents.emplace(number, std::move(document)).second) documents.erase(number);
}

std::pair<std::uint64_t, Document> read_registration(GVariant* message) {
  guint64 number = 0;
  const char *origin = nullptr, *url = nullptr;
  const char** ancestors = nullptr;
  g_variant_get(message, "(t&s&s^a&s)", &number, &origin, &url, &ancestors);
  Document document{origin, url, {}};
  for (const char** ancestor = ancestors; *ancestor; ++ancestor)
    document.ancestors.emplace_back(*ancestor);
  g_free(ancestors);
  return {number, std::move(document)};
}

enum class Kind { document, gone, call, older_call };

const char* shape_of(Kind kind) {
  switch (kind) {
    case Kind::document: return "(tssas)";
    case Kind::gone: return "(t)";
    case Kind::call: return "(tayv)";
    case Kind::older_call: return "(ayvssas)";
  }
  return "()";
}

using Message = casement::gtk::GVariantPtr;

struct Record {
  Kind kind;
  Message message;
};

// The next record at the front of `rest`, which it leaves behind; nothing once no whole header is
// left. The bytes stay the input's: a message is read in place, untrusted.
std::optional<Record> next_record(std::span<const std::uint8_t>& rest) {
  if (rest.size() < 3) return std::nullopt;
  const auto kind = static_cast<Kind>(rest[0] % 4);
  const std::size_t length = std::min<std::size_t>(rest[1] | rest[2] << 8, rest.size() - 3);
  const auto bytes = rest.subspan(3, length);
  rest = rest.subspan(3 + length);
  return Record{kind, Message(g_variant_ref_sink(g_variant_new_from_data(
                          G_VARIANT_TYPE(shape_of(kind)), bytes.data(), bytes.size(), FALSE,
                          nullptr, nullptr)))};
}

// Hands a decoded call to the dispatcher as the shell does, and checks how it settles and whom
// it reached.
void dispatch(Bridge& b, const std::string& window, casement::DecodedInvoke call,
              std::string_view input) {
  const bool framed_by_others =
      std::any_of(call.ancestors.begin(), call.ancestors.end(),
                  [](const std::string& ancestor) { return ancestor != casement::local_origin; });
  require((call.origin.kind == casement::Origin::Kind::local) ==
              (call.origin.text == casement::local_origin && !framed_by_others),
          "only the exact local origin, framed by nothing else, is local", input);
  const bool local_main = call.origin.kind == casement::Origin::Kind::local && window == "main";
  const bool remote_granted = b.remote_grants &&
                              call.origin.kind == casement::Origin::Kind::remote &&
                              window == "main" && call.name == remote_command &&
                              granted_site(call.url);

  b.reached->plugin_calls = 0;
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
}

constexpr std::string_view malformed = "malformed bridge message";

// One call message: read under the registry, checked against the target's account of it.
void receive_call(Bridge& b, const std::string& window, const casement::DocumentRegistry& registry,
                  const Documents& documents, const Record& record, std::string_view input) {
  auto decoded = casement::gtk::decode_call(registry, record.message.get());
  const auto* failure = std::get_if<std::string>(&decoded);
  const bool answered_malformed = failure && *failure == malformed;
  auto known = documents.end();
  if (record.kind == Kind::call) {
    guint64 number = 0;
    g_variant_get_child(record.message.get(), 0, "t", &number);
    known = documents.find(number);
  }
  require(answered_malformed == (known == documents.end()),
          "a call is malformed exactly when it names no document the account holds", input);
  if (failure) return check_answer(Answer::failure_text(*failure), input);

  auto& call = std::get<casement::DecodedInvoke>(decoded);
  const Document& caller = known->second;
  require(call.origin.text == caller.origin && call.url == caller.url &&
              call.ancestors == caller.ancestors,
          "a call reads as its number's last surviving registration", input);
  dispatch(b, window, std::move(call), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = fuzz::text_of(data, size);
  Bridge& b = bridge(data[0] & 8);
  *b.reached = Reached{};
  b.reached->finish = static_cast<Finish>((data[0] >> 1) & 3);
  const std::string window = data[0] & 1 ? "main" : "settings";

  casement::DocumentRegistry registry;
  Documents documents;
  auto rest = std::span(data, size).subspan(1);
  while (auto record = next_record(rest)) {
    GVariant* message = record->message.get();
    switch (record->kind) {
      case Kind::document: {
        auto [number, document] = read_registration(message);
        auto registration = casement::gtk::unpack_document(message);
        require(registration && registration->document == number,
                "a registration names the number it carries", input);
        registry.add(registration->document, std::move(registration->identity));
        remember(documents, number, std::move(document));
        break;
      }
      case Kind::gone: {
        guint64 number = 0;
        g_variant_get(message, "(t)", &number);
        const auto gone = casement::gtk::unpack_document_gone(message);
        require(gone == number, "a farewell names the number it carries", input);
        registry.remove(*gone);
        documents.erase(number);
        break;
      }
      case Kind::call:
      case Kind::older_call: receive_call(b, window, registry, documents, *record, input); break;
    }
  }
  return 0;
}
