// Any text as a URL against the opener's real scope (the one the generated policy hands a local
// page of main for open_url), alone and through the opener plug-in; and, for inputs holding a NUL,
// the scope's wildcard matcher against a plain dynamic-programming matcher.
#include "fuzz_check.hpp"
#include "generated_context.hpp"
#include "scope_match.hpp"

#include "assets/asset_server.hpp"
#include "policy/decision.hpp"
#include <casement/opener.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using fuzz::require;

// What the launcher was asked to open. The plug-in owns the launcher, so this record is shared to
// stay readable from outside.
struct Opened {
  std::vector<std::string> urls;
  int paths = 0;
};

// Stands in for the system's launcher: it opens nothing, notes the request and reports success
// through done before returning, which lets Opener::open count the answer as soon as handle() is
// back.
class RecordingLauncher final : public casement::opener::Launcher {
public:
  explicit RecordingLauncher(std::shared_ptr<Opened> opened) : opened_(std::move(opened)) {}
  void open_url(std::string_view url, Done done) override {
    opened_->urls.emplace_back(url);
    done(std::nullopt);
  }
  void open_path(std::string_view, Done done) override {
    ++opened_->paths;
    done(std::nullopt);
  }
  void reveal_item_in_dir(std::string_view, Done done) override { done(std::nullopt); }

private:
  std::shared_ptr<Opened> opened_;
};

struct Opener {
  casement::Scope scope;
  std::vector<std::string> prefixes;  // of each allowed URL pattern: the text before its first "*"
  // Declared before plugin on purpose: members are initialised in declaration order, and the
  // launcher given to the plug-in copies this pointer.
  std::shared_ptr<Opened> opened = std::make_shared<Opened>();
  std::unique_ptr<casement::Plugin> plugin =
      casement::opener::init({}, std::make_unique<RecordingLauncher>(opened));

  Opener() {
    const auto context = vintrel::generate_context();
    const casement::Caller local_main{
        "main", "main", {casement::Origin::Kind::local, std::string(casement::local_origin)},
        std::string(casement::local_origin) + "/"};
    // The decision is taken for the window main showing a page of the local origin, so the scope
    // is the policy's own and not one written for the test.
    scope = decide(context.policy, "plugin:opener|open_url", local_main).scope;
    for (const auto& entry : scope.allow) {
      const auto& pattern = entry.at("url").get_ref<const std::string&>();
      prefixes.push_back(pattern.substr(0, pattern.find('*')));
    }
    // Without these the checks below would pass vacuously.
    require(!scope.allow.empty() && std::none_of(prefixes.begin(), prefixes.end(),
                                                 [](const auto& p) { return p.empty(); }),
            "the policy grants open_url a scope of URL prefixes", "");
  }

  // Sends one call; answers the URL the launcher got, if any.
  std::optional<std::string> open(std::string_view command, nlohmann::json args) {
    // The record is shared by all calls, so it is cleared first. Afterwards it describes the
    // latest call only.
    opened->urls.clear();
    opened->paths = 0;
    // The channel's callback holds a reference to this local, so the answer has to arrive before
    // open returns. The check after handle() demands exactly that.
    int answers = 0;
    casement::CommandRequest request{
        "plugin:opener|" + std::string(command), std::move(args),
        casement::AnswerChannel([&answers](std::optional<casement::Answer>) { ++answers; }), {},
        std::nullopt};
    // The same open_url scope goes with every command, open_path included.
    plugin->handle({std::string(command), std::move(request), scope});
    require(answers == 1, "the opener answers every call once", command);
    if (opened->urls.empty()) return std::nullopt;
    return opened->urls.front();
  }
};

Opener& opener() {
  static Opener built;
  return built;
}

// Changes ASCII letters only, whatever the locale; other bytes pass through untouched.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool has_allowed_prefix(std::string_view url) {
  const auto& prefixes = opener().prefixes;
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const auto& p) { return url.starts_with(p); });
}

// The reference: does `pattern` ("*" any run, everything else itself) match all of `text`?
bool matches_by_table(std::string_view pattern, std::string_view text) {
  // row[j]: the pattern read so far matches the first j characters of the text.
  std::vector<char> row(text.size() + 1, 0);
  // An empty pattern matches just the empty text. For "a*" against "ab" the row goes from 1,0,0 to
  // 0,1,0 after "a" and to 0,1,1 after the star; the last cell is the answer.
  row[0] = 1;
  for (char p : pattern) {
    std::vector<char> next(text.size() + 1, 0);
    for (std::size_t j = 0; j <= text.size(); ++j) {
      // A star either takes nothing, keeping row[j], or takes one more character after a match
      // ending at j - 1, which is next[j - 1]. Hence j must run upwards.
      if (p == '*') next[j] = row[j] || (j > 0 && next[j - 1]);
      else next[j] = j > 0 && row[j - 1] && text[j - 1] == p;
    }
    row = std::move(next);
  }
  return row[text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url = fuzz::text_of(data, size);
  Opener& o = opener();

  if (casement::opener::scope_allows(o.scope, "url", url, std::nullopt))
    require(has_allowed_prefix(url), "a URL the scope allows starts with an allowed prefix", url);
  require(!casement::opener::scope_allows(o.scope, "path", url, std::nullopt),
          "URL patterns never allow a path", url);

  // The bytes enter the JSON value as they are, ill-formed UTF-8 included, since the library does
  // not check encoding when a value is built from a string.
  const std::string text(url);
  if (const auto launched = o.open("open_url", {{"url", text}})) {
    // Compared in lower case so that "FILE:" or "JavaScript:" is caught as well.
    const std::string lowered = lower_ascii(*launched);
    require(has_allowed_prefix(*launched), "an opened URL starts with an allowed prefix", url);
    require(!lowered.starts_with("file:") && !lowered.starts_with("javascript:") &&
                !lowered.starts_with("data:"),
            "no local-file or script URL is opened", url);
    // Bytes from 0x80 up fail either way: as a signed char they are negative and miss the first
    // test, as an unsigned one they miss the second.
    require(std::all_of(launched->begin(), launched->end(),
                        [](char c) { return c > 0x20 && c < 0x7f; }) &&
                launched->size() <= 32 * 1024,
            "an opened URL is printable ASCII of bounded length", url);
    const auto colon = text.find(':');
    require(colon != std::string::npos && *launched == lower_ascii(text.substr(0, colon)) + text.substr(colon),
            "the URL opened is the URL asked for, its scheme in lower case", url);
  }
  require(!o.open("open_url", {{"url", text}, {"with", "firefox"}}),
          "nothing opens with a named application", url);
  // The path counter is read after the call, which && guarantees; open() sets it to zero at its
  // start.
  require(!o.open("open_path", {{"path", text}}) && o.opened->paths == 0,
          "the URL scope opens no path", url);

  // The first NUL splits the input: "a*", NUL, "abc" tests pattern "a*" on "abc". The caps of 64
  // and 512 keep the reference table to at most 64 rows of 513 cells; later NULs stay in the
  // subject.
  if (const auto nul = url.find('\0'); nul != std::string_view::npos) {
    const auto pattern = url.substr(0, std::min<std::size_t>(nul, 64));
    const auto subject = url.substr(nul + 1, 512);
    require(casement::opener::wildcard_matches(pattern, subject) == matches_by_table(pattern, subject),
            "wildcard_matches agrees with the reference matcher", url);
  }
  return 0;
}
