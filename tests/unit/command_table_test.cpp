// The greet command: every argument shape a page can send, and names that are not greet.
#include "lib.hpp"

#include "text/json_text.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using casement::Answer;
using nlohmann::json;

// The two fields are independent: a command can be declined without an answer, or accepted and
// then leave its channel unanswered, and the tests tell these apart.
struct Outcome {
  bool handled;
  std::optional<Answer> answer;  // nothing: the channel was dropped unanswered
};

// Runs the table for one command and collects what its channel reports. The callback refers to
// locals of this function, so it has to run before the return. A channel dropped without an answer
// also calls it, with nothing, which is why `settled` is kept apart from `answer`.
Outcome call(std::string name, casement::Payload payload) {
  std::optional<Answer> answer;
  bool settled = false;
  // The request is a temporary that ends with this statement. A channel still inside it is dropped
  // by then, so `settled` can be checked right after.
  bool handled = vintrel::command_table(casement::CommandRequest{
      std::move(name), std::move(payload),
      casement::AnswerChannel([&](std::optional<Answer> a) {
        EXPECT_FALSE(settled) << "answered twice";
        settled = true;
        answer = std::move(a);
      }),
      casement::Caller{}, std::nullopt});
  EXPECT_TRUE(settled) << "the table returned with its channel still open";
  return {handled, std::move(answer)};
}

// Starts with the exclamation mark, so an empty name gives "Hello, !" followed by the rest.
const std::string closing = "! You've been greeted from C++!";
const std::string prefix = "invalid args `name` for command `greet`: ";

// `text` is the plain message; the loop encodes it as JSON before comparing, so the quotes and
// line breaks in a case are written here as a reader sees them.
struct Case {
  const char* what;
  casement::Payload payload;
  Answer::Kind kind;
  std::string text;
};

TEST(CommandTable, GreetAnswersEveryArgumentShape) {
  // A string is greeted as it stands, markup included, since the answer is text. Other types are
  // refused with the value named as it was parsed, so 1e3 appears as `1000.0`. Payloads that are
  // JSON but not objects count as lacking the key, while bytes have a message of their own even
  // when they spell `{}`.
  const Case cases[] = {
      {"plain name", json{{"name", "Ada"}}, Answer::Kind::success, "Hello, Ada" + closing},
      {"empty name", json{{"name", ""}}, Answer::Kind::success, "Hello, " + closing},
      {"quotes and line breaks", json{{"name", "a \"b\"\n\tc\\"}}, Answer::Kind::success,
       "Hello, a \"b\"\n\tc\\" + closing},
      {"beyond ASCII", json{{"name", "Zoë 😀 שלום"}}, Answer::Kind::success,
       "Hello, Zoë 😀 שלום" + closing},
      {"markup", json{{"name", "<b>x</b>"}}, Answer::Kind::success, "Hello, <b>x</b>" + closing},
      {"other members ignored", json{{"name", "Bo"}, {"extra", 1}}, Answer::Kind::success,
       "Hello, Bo" + closing},
      {"null", json{{"name", nullptr}}, Answer::Kind::failure,
       prefix + "invalid type: null, expected a borrowed string"},
      {"true", json{{"name", true}}, Answer::Kind::failure,
       prefix + "invalid type: boolean `true`, expected a borrowed string"},
      {"false", json{{"name", false}}, Answer::Kind::failure,
       prefix + "invalid type: boolean `false`, expected a borrowed string"},
      {"negative integer", json::parse(R"({"name": -7})"), Answer::Kind::failure,
       prefix + "invalid type: integer `-7`, expected a borrowed string"},
      {"large unsigned", json::parse(R"({"name": 18446744073709551615})"), Answer::Kind::failure,
       prefix + "invalid type: integer `18446744073709551615`, expected a borrowed string"},
      {"fraction", json::parse(R"({"name": 1.5})"), Answer::Kind::failure,
       prefix + "invalid type: floating point `1.5`, expected a borrowed string"},
      {"exponent", json::parse(R"({"name": 1e3})"), Answer::Kind::failure,
       prefix + "invalid type: floating point `1000.0`, expected a borrowed string"},
      {"array", json{{"name", json::array({1})}}, Answer::Kind::failure,
       prefix + "invalid type: sequence, expected a borrowed string"},
      {"object", json{{"name", json::object()}}, Answer::Kind::failure,
       prefix + "invalid type: map, expected a borrowed string"},
      {"no name member", json{{"nom", "x"}}, Answer::Kind::failure,
       prefix + "command greet missing required key name"},
      {"empty object", json::object(), Answer::Kind::failure,
       prefix + "command greet missing required key name"},
      {"array payload", json::array({"name"}), Answer::Kind::failure,
       prefix + "command greet missing required key name"},
      {"string payload", json("name"), Answer::Kind::failure,
       prefix + "command greet missing required key name"},
      {"bytes payload", casement::Bytes{'{', '}'}, Answer::Kind::failure,
       prefix + "command greet expected a value for key name but the IPC call used a bytes payload"},
      {"empty bytes payload", casement::Bytes{}, Answer::Kind::failure,
       prefix + "command greet expected a value for key name but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto outcome = call("greet", c.payload);
    EXPECT_TRUE(outcome.handled);
    // Stops before the answer is dereferenced when there is none.
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.answer->kind, c.kind);
    EXPECT_EQ(outcome.answer->json, casement::json_string(c.text));
  }
}

TEST(CommandTable, OtherNamesAreDeclinedUnanswered) {
  // Other case, surrounding spaces, one letter less or more, and empty: the name has to match as a
  // whole.
  for (const char* name : {"Greet", "GREET", " greet", "greet ", "gree", "greets", ""}) {
    SCOPED_TRACE(name);
    auto outcome = call(name, json{{"name", "x"}});
    EXPECT_FALSE(outcome.handled);
    EXPECT_FALSE(outcome.answer) << "a declined call must not be answered by the table";
  }
  // Six bytes, the last a zero. A comparison that stopped at the zero would take this for greet.
  auto embedded_nul = call(std::string("greet\0", 6), json{{"name", "x"}});
  EXPECT_FALSE(embedded_nul.handled);
}

TEST(JsonString, EscapesExactlyTheRequiredCharacters) {
  EXPECT_EQ(casement::json_string(""), R"("")");
  // The slash stays as it is, although JSON would also allow it escaped.
  EXPECT_EQ(casement::json_string("a\"b\\c/"), R"("a\"b\\c/")");
  EXPECT_EQ(casement::json_string("\b\t\n\f\r"), R"("\b\t\n\f\r")");
  EXPECT_EQ(casement::json_string(std::string("\x00\x01\x1f\x7f", 4)), "\"\\u0000\\u0001\\u001f\x7f\"");
  // U+2028 is a line separator but needs no escape in JSON, so its UTF-8 bytes go through like the
  // others.
  EXPECT_EQ(casement::json_string("é😀\u2028"), "\"é😀\u2028\"");
  EXPECT_EQ(casement::json_string("\xff"), "\"\xef\xbf\xbd\"") << "invalid UTF-8 becomes U+FFFD";
}

// Each kind of character alone in an otherwise plain text, so that none hides behind another
// that already needs escaping.
TEST(JsonString, EachSpecialCharacterAloneInPlainText) {
  // A literal is split after a hexadecimal escape because the escape takes in every hex digit that
  // follows: "\x1fb" would be read as one escape, not as 0x1f and the letter b.
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"Hello, bench! You've been greeted from C++!", "\"Hello, bench! You've been greeted from C++!\""},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"a\nb", R"("a\nb")"},
      {"a\x1f" "b", R"("a\u001fb")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"a\x7f" "b", "\"a\x7f" "b\""},
      {"a\xc3\xa9" "b", "\"a\xc3\xa9" "b\""},
      {"a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(casement::json_string(c.text), c.json) << c.text;
}

}  // namespace
