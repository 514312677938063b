// The bridge's promise: every call settles exactly once, whatever its handler does with the
// request, and bad JSON from a page is a failure value, never a crash.
#include "generated_context.hpp"

#include "bridge/dispatcher.hpp"
#include "text/json_text.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using casement::Answer;
using casement::CommandRequest;

struct Settled {
  int count = 0;
  std::optional<Answer> last;
};

casement::Call call(std::string name, Settled& settled) {
  return casement::Call{std::move(name), nlohmann::json::object(),
                        casement::Caller{"main", "main", {casement::Origin::Kind::remote, "https://x.example"}, "https://x.example/"},
                        [&settled](std::optional<Answer> answer) {
                          ++settled.count;
                          settled.last = std::move(answer);
                        }};
}

const casement::AppContext& context() {
  static const auto built = vintrel::generate_context();
  return built;
}

std::string text_of(const Answer& answer) { return nlohmann::json::parse(answer.json).get<std::string>(); }

TEST(Dispatcher, EveryCallSettlesOnceWhateverTheHandlerDoes) {
  std::optional<CommandRequest> kept;
  casement::Dispatcher dispatcher(context().policy, [&](CommandRequest request) {
    if (request.name == "declines") return false;
    if (request.name == "drops") return true;
    if (request.name == "throws") throw std::runtime_error("the handler failed");
    if (request.name == "twice") {
      request.answer.resolve_text("first");
      request.answer.resolve_text("second");
      return true;
    }
    if (request.name == "later") {
      kept = std::move(request);
      return true;
    }
    return false;
  }, {});

  struct Case {
    const char* name;
    Answer::Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {"declines", Answer::Kind::failure, "Command declines not found"},
      {"drops", Answer::Kind::failure, "Command drops ended without an answer"},
      {"throws", Answer::Kind::failure, "the handler failed"},
      {"twice", Answer::Kind::success, "first"},
      {"plugin:nothing|here", Answer::Kind::failure, "Command plugin:nothing|here not allowed by ACL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settled settled;
    dispatcher.dispatch(call(c.name, settled));
    EXPECT_EQ(settled.count, 1);
    ASSERT_TRUE(settled.last);
    EXPECT_EQ(settled.last->kind, c.kind);
    EXPECT_EQ(text_of(*settled.last), c.text);
  }

  // A handler may keep the request and answer after it returned; dropping it later still settles.
  Settled answered, abandoned;
  dispatcher.dispatch(call("later", answered));
  EXPECT_EQ(answered.count, 0);
  kept->answer.resolve_text("done");
  EXPECT_EQ(answered.count, 1);
  EXPECT_EQ(text_of(*answered.last), "done");
  kept.reset();
  EXPECT_EQ(answered.count, 1);

  dispatcher.dispatch(call("later", abandoned));
  kept.reset();
  ASSERT_EQ(abandoned.count, 1);
  EXPECT_EQ(text_of(*abandoned.last), "Command later ended without an answer");
}

TEST(Dispatcher, JsonPayloadsFromPages) {
  EXPECT_TRUE(casement::json_payload(R"({"name":"x"})"));
  for (const char* bad : {"", "{", "{\"name\":}", "nan", "[1,]", "{\"a\":1}x", "\"\\ud800", "\"\\"})
    EXPECT_FALSE(casement::json_payload(bad)) << bad;
  // Half a surrogate pair reads as U+FFFD, in values and keys alike; whole pairs and text that
  // only looks like an escape stay as they are.
  const std::pair<const char*, nlohmann::json> texts[] = {
      {R"("\ud800")", "\ufffd"},
      {R"("a\udfffb")", "a\ufffdb"},
      {R"("\ud83d\ude00")", "\U0001F600"},
      {R"("\ud83d\ud83d\ude00")", "\ufffd\U0001F600"},
      {R"("\ude00\ud83d")", "\ufffd\ufffd"},
      {R"("\\ud800")", "\\ud800"},
      {R"("\\\ud800")", "\\\ufffd"},
      {R"({"\udc00":"\u00e9"})", nlohmann::json{{"\ufffd", "\u00e9"}}},
  };
  for (const auto& [text, value] : texts) {
    const auto parsed = casement::json_payload(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(std::get<nlohmann::json>(*parsed), value) << text;
  }
  // Deep nesting is data, not recursion: it parses and is released without exhausting the stack.
  const std::size_t depth = 200000;
  const auto deep = std::string(depth, '[') + std::string(depth, ']');
  const auto parsed = casement::json_payload(deep);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(std::get<nlohmann::json>(*parsed).is_array());
}

}  // namespace
