// The opener plug-in over a recording launcher: what it opens under the policy's scope, what it
// refuses with an error to the page, and how answers that come later reach the page.
#include "recording_launcher.hpp"

#include <casement/opener.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using casement::Answer;
using casement::Scope;
using nlohmann::json;
using unit::Launched;
using unit::Record;
using unit::RecordingLauncher;

// The allow list holds four URL patterns and the deny list is empty. No pattern covers paths or
// names an application, so under this scope a call to `open_path`, or one that gives `with`, is
// refused.
const Scope default_urls{
    {{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}}, {}};

// What one call to the plug-in produced, filled in by the channel's callback and by the return
// value of `handle`.
struct Outcome {
  bool handled = false;
  // Empty either because nothing has come yet or because the channel was abandoned; `answers`
  // tells the two apart.
  std::optional<Answer> answer;
  // Counts runs of the callback, so a test can tell no answer yet (0) from a second answer (2).
  int answers = 0;
};

class Opener : public ::testing::Test {
protected:
  // Shared with the launcher that the plug-in owns: tests read here what was launched, and set
  // `error` or `hold` here to change how the launcher finishes.
  std::shared_ptr<Record> record = std::make_shared<Record>();
  std::unique_ptr<casement::Plugin> plugin =
      casement::opener::init({}, std::make_unique<RecordingLauncher>(record));

  // The outcome is shared so that answers arriving after the call are seen too.
  std::shared_ptr<Outcome> call(const std::string& command, casement::Payload payload,
                                Scope scope = default_urls) {
    // The callback holds its own reference to the outcome, so a completion that runs after `call`
    // has returned still writes to a live object.
    auto outcome = std::make_shared<Outcome>();
    // The request carries the full name with its prefix, while `handle` also gets the bare
    // command; both are built from the same argument.
    casement::CommandRequest request{"plugin:opener|" + command, std::move(payload),
                                     casement::AnswerChannel([outcome](std::optional<Answer> a) {
                                       ++outcome->answers;
                                       outcome->answer = std::move(a);
                                     }),
                                     {}, std::nullopt};
    outcome->handled = plugin->handle({command, std::move(request), std::move(scope)});
    return outcome;
  }
};

struct UrlCase {
  const char* what;
  std::string url;
  std::optional<std::string> opened;  // what the launcher receives; nothing: refused
};

TEST_F(Opener, OpensOnlyUrlsInsideTheScope) {
  // The NUL case passes its length, 20 bytes of URL, the NUL and 4 bytes of `.txt`, making 25.
  // Without it the string would end at the NUL and become a URL that is accepted.
  const UrlCase cases[] = {
      {"mail", "mailto:someone@example.org?subject=Hi", "mailto:someone@example.org?subject=Hi"},
      {"telephone", "tel:+15551234", "tel:+15551234"},
      {"http", "http://example.org/", "http://example.org/"},
      {"https with query and fragment", "https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
      {"percent-encoded bytes", "https://example.org/%00%0A", "https://example.org/%00%0A"},
      // Schemes are case-insensitive: matched and opened in lower case, the rest unchanged.
      {"scheme in upper case", "HTTPS://Example.org/P", "https://Example.org/P"},
      {"mixed-case mail scheme", "MailTo:a@b.c", "mailto:a@b.c"},
      {"local file", "file:///etc/passwd", std::nullopt},
      {"file in upper case", "FILE:///etc/passwd", std::nullopt},
      {"script", "javascript:alert(1)", std::nullopt},
      {"data", "data:text/html,<script>alert(1)</script>", std::nullopt},
      {"ftp", "ftp://example.org/", std::nullopt},
      {"custom scheme", "steam://run/1", std::nullopt},
      {"http without slashes", "http:example.org", std::nullopt},
      {"https without host", "https://", std::nullopt},
      {"relative", "//example.org/", std::nullopt},
      {"no scheme", "example.org", std::nullopt},
      {"empty", "", std::nullopt},
      {"space inside", "https://exa mple.org/", std::nullopt},
      {"leading space", " https://example.org/", std::nullopt},
      {"trailing line feed", "https://example.org/\n", std::nullopt},
      {"tab", "https://example.org/\t", std::nullopt},
      {"NUL", std::string("https://example.org/\0.txt", 25), std::nullopt},
      {"delete character", "https://example.org/\x7f", std::nullopt},
      {"raw non-ASCII", "https://exämple.org/", std::nullopt},
      {"very long", "https://example.org/" + std::string(40000, 'a'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The comparison below is against the whole list, so what an earlier case launched has to go
    // first.
    record->launched.clear();
    const auto outcome = call("open_url", json{{"url", c.url}});
    EXPECT_TRUE(outcome->handled);
    // The launcher finishes at once here, so the single answer must be in before `call` returns.
    // These two checks stop the test before the answer is dereferenced.
    ASSERT_EQ(outcome->answers, 1);
    ASSERT_TRUE(outcome->answer);
    if (c.opened) {
      EXPECT_EQ(record->launched, (std::vector<Launched>{{"url", *c.opened}}));
      EXPECT_EQ(outcome->answer->kind, Answer::Kind::success);
      // A successful command has no result of its own, and the page receives JSON null.
      EXPECT_EQ(outcome->answer->json, "null");
    } else {
      // A refusal must come before the launcher is reached; an error answer alone would not show
      // that.
      EXPECT_TRUE(record->launched.empty());
      EXPECT_EQ(outcome->answer->kind, Answer::Kind::failure);
    }
  }
}

TEST_F(Opener, LongUrlsUpToTheLimitStillOpen) {
  const std::string url = "https://example.org/" + std::string(32 * 1024 - 20, 'a');
  ASSERT_EQ(url.size(), 32u * 1024);
  EXPECT_EQ(call("open_url", json{{"url", url}})->answer->json, "null");
  EXPECT_EQ(call("open_url", json{{"url", url + "a"}})->answer->kind, Answer::Kind::failure);
}

TEST_F(Opener, RefusalsTellThePageWhy) {
  struct Case {
    const char* what;
    std::string command;
    casement::Payload payload;
    Scope scope;
    // The expected answer as JSON text, so the quotation marks around the message belong to it.
    std::string text;
  };
  // Shared by the five cases where `url` is missing or cannot be read; the case for a wrong `with`
  // spells out its own prefix.
  const std::string args = "invalid args `url` for command `open_url`: ";
  const Case cases[] = {
      {"outside the scope", "open_url", json{{"url", "file://localhost/etc/passwd"}}, default_urls,
       "\"Not allowed to open url file://localhost/etc/passwd\""},
      {"no scope at all", "open_url", json{{"url", "https://example.org/"}}, Scope{},
       "\"Not allowed to open url https://example.org/\""},
      {"denied inside the scope", "open_url", json{{"url", "https://blocked.example/x"}},
       Scope{default_urls.allow, {{{"url", "https://blocked.example/*"}}}},
       "\"Not allowed to open url https://blocked.example/x\""},
      {"not a URL", "open_url", json{{"url", "not a url"}}, default_urls,
       "\"Not a valid URL: not a url\""},
      {"too long", "open_url", json{{"url", "https://x.org/" + std::string(40000, 'a')}},
       default_urls, "\"URL is longer than 32768 bytes\""},
      {"named application outside the scope", "open_url",
       json{{"url", "https://example.org/"}, {"with", "firefox"}}, default_urls,
       "\"Not allowed to open url https://example.org/ with firefox\""},
      {"named application inside the scope", "open_url",
       json{{"url", "https://example.org/"}, {"with", "firefox"}},
       Scope{{{{"url", "https://*"}, {"app", true}}}, {}},
       "\"Opening with a named application is not supported\""},
      {"missing url", "open_url", json::object(), default_urls,
       "\"" + args + "command open_url missing required key url\""},
      {"url of another type", "open_url", json{{"url", 7}}, default_urls,
       "\"" + args + "invalid type: integer `7`, expected a string\""},
      {"null url", "open_url", json{{"url", nullptr}}, default_urls,
       "\"" + args + "invalid type: null, expected a string\""},
      {"arguments not an object", "open_url", json::array({"https://example.org/"}), default_urls,
       "\"" + args + "command open_url missing required key url\""},
      {"bytes", "open_url", casement::Bytes{1, 2}, default_urls,
       "\"" + args + "command open_url expected a value for key url but the IPC call used a bytes payload\""},
      {"with of another type", "open_url", json{{"url", "https://example.org/"}, {"with", false}},
       default_urls,
       "\"invalid args `with` for command `open_url`: invalid type: boolean `false`, expected a string\""},
      {"relative reveal", "reveal_item_in_dir", json{{"path", "docs/a.txt"}}, {},
       "\"Path must be absolute: docs/a.txt\""},
      {"empty reveal", "reveal_item_in_dir", json{{"path", ""}}, {}, "\"Path must be absolute: \""},
      {"NUL in a path", "reveal_item_in_dir", json{{"path", std::string("/srv/example/a\0b", 16)}}, {},
       "\"Path holds a NUL character\""},
      {"open_path outside its scope", "open_path", json{{"path", "/etc/passwd"}}, default_urls,
       "\"Not allowed to open path /etc/passwd\""},
      {"open_path climbing out of its scope", "open_path", json{{"path", "/srv/docs/../../etc/passwd"}},
       Scope{{{{"path", "/srv/docs/*"}}}, {}}, "\"Not allowed to open path /etc/passwd\""},
      {"open_path under a variable", "open_path", json{{"path", "/srv/example/home/a.txt"}},
       Scope{{{{"path", "$HOME/*"}}}, {}}, "\"Not allowed to open path /srv/example/home/a.txt\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = call(c.command, c.payload, c.scope);
    ASSERT_TRUE(outcome->answer);
    EXPECT_EQ(outcome->answer->kind, Answer::Kind::failure);
    EXPECT_EQ(outcome->answer->json, c.text);
  }
  // The record is not cleared between cases, so this one check covers the whole table.
  EXPECT_TRUE(record->launched.empty());
}

TEST_F(Opener, RevealsAndOpensPathsItIsGiven) {
  // The empty scope shows that revealing an item does not depend on scope entries, unlike
  // `open_path` below. The space in the path arrives unchanged.
  EXPECT_EQ(call("reveal_item_in_dir", json{{"path", "/srv/example/home/My Files/a.txt"}}, {})->answer->json, "null");
  // The `.` segment is dropped before the launcher sees the path, and a null `with` counts as no
  // named application, where `false` is an error.
  EXPECT_EQ(call("open_path", json{{"path", "/srv/docs/./a.pdf"}, {"with", nullptr}},
                 Scope{{{{"path", "/srv/docs/*"}}}, {}})->answer->json,
            "null");
  EXPECT_EQ(record->launched, (std::vector<Launched>{{"reveal", "/srv/example/home/My Files/a.txt"},
                                                     {"path", "/srv/docs/a.pdf"}}));
}

TEST_F(Opener, PassesTheLaunchersErrorToThePage) {
  // The launcher completes with this text, and the plug-in has to hand it on as a failure, quoted
  // as a JSON string.
  record->error = "No such file or directory: /nope";
  const auto outcome = call("reveal_item_in_dir", json{{"path", "/nope"}});
  EXPECT_EQ(outcome->answer->kind, Answer::Kind::failure);
  EXPECT_EQ(outcome->answer->json, "\"No such file or directory: /nope\"");
}

TEST_F(Opener, AnswersWhenTheLauncherFinishesLater) {
  // From here on completions are kept in `held` instead of being run, which stands for a launcher
  // that finishes after the call has returned.
  record->hold = true;
  const auto outcome = call("reveal_item_in_dir", json{{"path", "/tmp"}});
  EXPECT_TRUE(outcome->handled);
  // The call counts as handled although nothing has been answered: `handled` says who takes the
  // command, not that it is done.
  EXPECT_EQ(outcome->answers, 0);
  ASSERT_EQ(record->held.size(), 1u);
  // Running the completion without an error is what success looks like to the plug-in.
  record->held.front()(std::nullopt);
  EXPECT_EQ(outcome->answers, 1);
  EXPECT_EQ(outcome->answer->json, "null");

  // A launcher that drops its completion leaves the channel abandoned, not hanging.
  const auto dropped = call("open_url", json{{"url", "https://example.org/"}});
  // Clearing destroys the pending completion and with it the channel it holds. The callback then
  // runs once with no answer, so the count is 1 while `answer` stays empty.
  record->held.clear();
  EXPECT_EQ(dropped->answers, 1);
  EXPECT_FALSE(dropped->answer);
}

TEST_F(Opener, LeavesUnknownCommandsToTheShell) {
  const auto outcome = call("open_everything", json::object());
  // False tells the caller that the plug-in does not know the command, which is different from
  // handling it with a failure.
  EXPECT_FALSE(outcome->handled);
  EXPECT_TRUE(record->launched.empty());
}

TEST(OpenerScripts, InterceptsLinksOnlyWhenAskedAndOnlyWherePagesMayOpenUrls) {
  // The launcher may be null here because these plug-ins are only asked for their scripts and open
  // nothing.
  EXPECT_TRUE(casement::opener::init({false}, nullptr)->page_scripts().empty());
  const auto scripts = casement::opener::init({true}, nullptr)->page_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  // Ties the script to callers of this command, so the name must match the one the policy uses,
  // prefix included.
  EXPECT_EQ(scripts[0].for_callers_of, "plugin:opener|open_url");
}

}  // namespace
