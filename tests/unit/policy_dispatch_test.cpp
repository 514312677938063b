// Calls through the command bridge's dispatcher with the real generated policy, the real command
// table and the opener over a recording launcher: what each page may reach, end to end.
#include "generated_context.hpp"
#include "lib.hpp"

#include "bridge/dispatcher.hpp"
#include <casement/opener.hpp>

#include <gtest/gtest.h>

namespace {

using casement::Answer;
using casement::Caller;
using casement::Origin;
using nlohmann::json;

// What got as far as the launcher, shared by the fixture and the launcher so that it can be read
// while the dispatcher owns the plug-in.
struct Seen {
  std::vector<std::string> urls;
  std::vector<std::string> reveals;
};

// Runs `done` before returning from the calls it accepts, so the answer is there when `dispatch`
// returns; the fixture's `call` depends on that.
class SpyLauncher final : public casement::opener::Launcher {
public:
  explicit SpyLauncher(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
  void open_url(std::string_view url, Done done) override {
    // Copies the text, because a view need not stay valid after the call.
    seen_->urls.emplace_back(url);
    done(std::nullopt);
  }
  // The policy grants this command to no page, so arriving here is a failure in itself, whatever
  // the page is told.
  void open_path(std::string_view, Done) override { ADD_FAILURE() << "open_path reached the launcher"; }
  void reveal_item_in_dir(std::string_view path, Done done) override {
    seen_->reveals.emplace_back(path);
    done(std::nullopt);
  }

private:
  std::shared_ptr<Seen> seen_;
};

// Same window and web-view label as `site_main`; only the origin and the URL differ, so a
// different outcome comes from the page and not from the window.
Caller local_main() {
  return {"main", "main", Origin{Origin::Kind::local, "casement://localhost"}, "casement://localhost/"};
}
Caller site_main() {
  return {"main", "main", Origin{Origin::Kind::remote, "https://community.example.org"},
          "https://community.example.org/"};
}

class PolicyDispatch : public ::testing::Test {
protected:
  // `seen` is initialized before this body runs, so the launcher gets a valid pointer. `context_`
  // is declared before `dispatcher_` and so destroyed after it, which keeps the policy alive for
  // as long as the dispatcher.
  PolicyDispatch() : context_(vintrel::generate_context()) {
    std::vector<std::unique_ptr<casement::Plugin>> plugins;
    plugins.push_back(casement::opener::init({true}, std::make_unique<SpyLauncher>(seen)));
    dispatcher_ = std::make_unique<casement::Dispatcher>(context_.policy, vintrel::command_table,
                                                         std::move(plugins));
  }

  // The callback captures locals by reference, so the answer must arrive before this returns. A
  // launcher that held its completion could not be used with it.
  Answer call(std::string name, json args, Caller caller) {
    std::optional<Answer> answer;
    int answers = 0;
    dispatcher_->dispatch({std::move(name), std::move(args), std::move(caller),
                           [&](std::optional<Answer> a) {
                             ++answers;
                             answer = std::move(a);
                           }});
    EXPECT_EQ(answers, 1);
    // An abandoned channel becomes a failure with its own text, which matches no expected text in
    // the table.
    return answer.value_or(Answer::failure("no answer"));
  }

  std::shared_ptr<Seen> seen = std::make_shared<Seen>();

private:
  casement::AppContext context_;
  std::unique_ptr<casement::Dispatcher> dispatcher_;
};

TEST_F(PolicyDispatch, EachPageReachesWhatThePolicyGrants) {
  struct Case {
    const char* what;
    std::string name;
    json args;
    Caller caller;
    Answer::Kind kind;
    std::string text;
  };
  const std::string greeting = "\"Hello, Ada! You've been greeted from C++!\"";
  // The texts show which layer stopped a call. `not allowed by ACL` comes from the policy, before
  // any plug-in runs. `launch` is a bare name, which passes the policy and is then missing from
  // the command table. `javascript:alert(1)` comes from a page that may call `open_url`, and the
  // plug-in refuses it by its scope.
  const Case cases[] = {
      {"catalogued but not granted", "plugin:window|set_title", json{{"title", "x"}}, local_main(),
       Answer::Kind::failure, "\"Command plugin:window|set_title not allowed by ACL\""},
      {"granted query from the site", "plugin:window|title", json::object(), site_main(),
       Answer::Kind::failure, "\"Command plugin:window|title not allowed by ACL\""},
      {"open_path from a local page", "plugin:opener|open_path", json{{"path", "/etc/passwd"}},
       local_main(), Answer::Kind::failure, "\"Command plugin:opener|open_path not allowed by ACL\""},
      {"open_url from the site", "plugin:opener|open_url", json{{"url", "https://example.org/"}},
       site_main(), Answer::Kind::failure, "\"Command plugin:opener|open_url not allowed by ACL\""},
      {"prefix without bar", "plugin:window", json::object(), local_main(), Answer::Kind::failure,
       "\"Command plugin:window not allowed by ACL\""},
      {"greet from the site", "greet", json{{"name", "Ada"}}, site_main(), Answer::Kind::success, greeting},
      {"greet from a local page", "greet", json{{"name", "Ada"}}, local_main(), Answer::Kind::success,
       greeting},
      {"unknown bare name", "launch", json::object(), site_main(), Answer::Kind::failure,
       "\"Command launch not found\""},
      {"open_url in scope", "plugin:opener|open_url", json{{"url", "https://example.org/"}},
       local_main(), Answer::Kind::success, "null"},
      {"open_url outside the scope", "plugin:opener|open_url",
       json{{"url", "javascript:alert(1)"}}, local_main(), Answer::Kind::failure,
       "\"Not allowed to open url javascript:alert(1)\""},
      {"reveal from a local page", "plugin:opener|reveal_item_in_dir", json{{"path", "/tmp"}},
       local_main(), Answer::Kind::success, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = call(c.name, c.args, c.caller);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.json, c.text);
  }
  // Both lists gather over the whole table, so one entry in each shows that none of the refused
  // calls reached the launcher.
  EXPECT_EQ(seen->urls, std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(seen->reveals, std::vector<std::string>{"/tmp"});
}

}  // namespace
