// An invoke message as a backend hands it over: what the call becomes, or the text it is failed with.
#include "bridge/invoke_message.hpp"
#include "url/local_origin.hpp"

#include <gtest/gtest.h>

namespace {

using casement::Bytes;
using casement::DecodedInvoke;
using casement::InvokeMessage;
using casement::JsonText;
using nlohmann::json;
using namespace std::string_literals;

// A message with a fixed page address and no call id. The default origin is "null", so a test that
// wants a local caller has to say so.
InvokeMessage message(std::string name, casement::SentPayload payload, std::string origin = "null",
                      std::vector<std::string> ancestors = {}) {
  return InvokeMessage{std::move(name), std::move(payload), std::move(origin), "https://a.example/p",
                       std::move(ancestors), std::nullopt};
}

// Decodes each message and compares the name, the payload and the page's address with what the
// call should hold.
TEST(InvokeMessage, NamesAndArgumentsReadAsTheCallSeesThem) {
  struct Case {
    const char* what;
    InvokeMessage sent;
    std::string name;      // the call's name
    casement::Payload payload;
  };
  const Case cases[] = {
      {"JSON arguments", message("greet", JsonText{R"({"name":"x"})"}), "greet", json{{"name", "x"}}},
      {"bytes", message("greet", Bytes{0, 1, 255}), "greet", Bytes{0, 1, 255}},
      {"no bytes", message("greet", Bytes{}), "greet", Bytes{}},
      {"a NUL inside the name", message("greet\0x"s, JsonText{"{}"}), "greet\0x"s, json::object()},
      {"an empty name, for the dispatcher to find nothing under", message("", JsonText{"null"}), "",
       json(nullptr)},
      {"a name that is not UTF-8", message("gr\xff" "eet\xc3", JsonText{"1"}), "gr\ufffd" "eet\ufffd",
       json(1)},
      {"half a surrogate pair in a name, as a web process cannot send it", message("\xed\xa0\x80x", JsonText{"1"}),
       "\ufffd\ufffd\ufffdx", json(1)},
      {"half a surrogate pair in an argument", message("greet", JsonText{R"({"name":"a\ud800b"})"}),
       "greet", json{{"name", "a\ufffdb"}}},
      {"a whole pair stays", message("greet", JsonText{R"(["\ud83d\ude00"])"}), "greet",
       json::array({"\U0001F600"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = casement::decode_invoke(c.sent);
    // The decoder gives either the call or the text of its failure.
    const auto* call = std::get_if<DecodedInvoke>(&decoded);
    if (!call) {
      ADD_FAILURE() << std::get<std::string>(decoded);
      // Goes on with the next case, as there is no call to look into.
      continue;
    }
    EXPECT_EQ(call->name, c.name);
    EXPECT_EQ(call->payload, c.payload);
    EXPECT_EQ(call->url, "https://a.example/p");
  }
}

// Messages that cannot become a call, each with the exact text it is answered with.
TEST(InvokeMessage, MessagesThatAreNoCallAreFailedWithTheirReason) {
  const std::string not_json = ": the arguments are not valid JSON";
  struct Case {
    const char* what;
    // Empty stands for a message the transport could not unpack at all; there is no name to put in
    // that failure.
    std::optional<InvokeMessage> sent;
    std::string failure;
  };
  // In the last case the invalid byte of the name is replaced and the NUL is kept, so the
  // failure's text is itself valid UTF-8.
  const Case cases[] = {
      {"nothing the transport could unpack", std::nullopt, "malformed bridge message"},
      {"a payload of neither form", message("greet", casement::OtherPayload{}),
       "invalid args for command greet" + not_json},
      {"not JSON", message("greet", JsonText{"{name:"}), "invalid args for command greet" + not_json},
      {"empty text", message("greet", JsonText{""}), "invalid args for command greet" + not_json},
      {"text after the value", message("greet", JsonText{"{} {}"}), "invalid args for command greet" + not_json},
      {"JSON text that is not UTF-8", message("greet", JsonText{"\"\xff\""}),
       "invalid args for command greet" + not_json},
      {"a name as the page is told it", message("a\xff\0b"s, JsonText{"{"}),
       "invalid args for command a\ufffd\0b"s + not_json},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = casement::decode_invoke(c.sent);
    const auto* failure = std::get_if<std::string>(&decoded);
    // The words in brackets match no expected failure, so a message wrongly read as a call shows
    // up as such in the output.
    EXPECT_EQ(failure ? *failure : "(read as a call)", c.failure);
  }
}

// The limit counts the name and the arguments as sent; a web process that sent more all the same
// is failed before its JSON is read.
TEST(InvokeMessage, CallsOverTheLimitAreFailedUnread) {
  // The expected text below gives it as 80 MiB.
  constexpr auto limit = casement::max_call_bytes;
  const std::string over = "the call's name and arguments are over the limit of 80 MiB";
  // Made one at a time: each holds 80 MiB.
  struct Case {
    const char* what;
    // Only lengths are kept here; the strings and bytes are built inside the loop and freed after
    // each case.
    std::uint64_t name;     // bytes of it
    std::uint64_t payload;  // bytes of it
    bool json;
    std::string failure;  // empty: read as a call
  };
  // 5 + (limit - 5) is exactly the limit and passes, while 5 + (limit - 4) is one byte over and
  // fails. The JSON cases hold text that does not parse, a run of braces or nothing, so a decoder
  // that parsed first would answer "not valid JSON" instead.
  const Case cases[] = {
      {"bytes up to the limit with the name", 5, limit - 5, false, ""},
      {"one byte more", 5, limit - 4, false, over},
      {"JSON text one byte over, not JSON either", 5, limit - 4, true, over},
      {"a name over the limit alone", limit + 1, 0, true, over},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both arms are made a SentPayload, as a conditional needs one common type. The parentheses in
    // Bytes(c.payload) make that many zero bytes; braces would make a single byte of that value.
    auto payload = c.json ? casement::SentPayload(JsonText{std::string(c.payload, '{')})
                          : casement::SentPayload(Bytes(c.payload));
    // Moved, so that a payload near 80 MiB is not copied on its way.
    auto decoded = casement::decode_invoke(message(std::string(c.name, 'x'), std::move(payload)));
    const auto* failure = std::get_if<std::string>(&decoded);
    EXPECT_EQ(failure ? *failure : "", c.failure);
  }
  // The function gives the same text as a failed decoding, so whoever uses it answers in the same
  // words.
  EXPECT_EQ(casement::oversize_call_failure(), over);
}

// Whether a call counts as local depends on its origin and on every frame around it.
TEST(InvokeMessage, OriginsAreLocalOnlyWhenExactlyTheLocalOriginAndFramedOnlyByIt) {
  const std::string local(casement::local_origin);
  struct Case {
    std::string origin;
    std::vector<std::string> ancestors;
    bool local;
  };
  // The near misses add a suffix, a port, a slash, a scheme in front or capitals, so neither a
  // prefix match nor one that ignores case would do. One foreign ancestor is enough to lose the
  // local kind, wherever it stands in the list, and so is a "null" or empty one; local ancestors
  // gain a foreign origin nothing.
  const Case cases[] = {
      {local, {}, true},
      {local, {local, local}, true},
      {"casement://localhost.evil", {}, false},
      {"casement://localhost:1", {}, false},
      {"casement://localhost/", {}, false},
      {"CASEMENT://localhost", {}, false},
      {"null", {}, false},
      {"", {}, false},
      {"https://casement://localhost", {}, false},
      {local, {"https://site.example"}, false},
      {local, {local, "https://site.example"}, false},
      {local, {"null"}, false},
      {local, {""}, false},
      {"https://site.example", {local}, false},
  };
  for (const auto& c : cases) {
    auto decoded = casement::decode_invoke(message("greet", JsonText{"{}"}, c.origin, c.ancestors));
    // A caller that is not local still decodes into a call: the kind is only recorded here, and
    // `get` would throw if the decoding had failed.
    const auto& call = std::get<DecodedInvoke>(decoded);
    EXPECT_EQ(call.origin.kind == casement::Origin::Kind::local, c.local)
        << c.origin << " in " << c.ancestors.size() << " frames";
    // The origin's text and the ancestors are kept as sent, also when the kind is not local.
    EXPECT_EQ(call.origin.text, c.origin);
    EXPECT_EQ(call.ancestors, c.ancestors);
  }
}

}  // namespace

namespace {

using casement::decode_invoke_text;
using casement::encode_invoke_text;

// Reads a text with a fixed origin, address and ancestor, passed beside the text as a transport
// would, so tests can check that these do not come from the text.
std::optional<InvokeMessage> from_text(std::string_view text) {
  return decode_invoke_text(text, "null", "https://a.example/p", {"https://b.example"});
}

// Encodes a call as text, decodes it again and expects the same call.
TEST(InvokeText, NamesAndArgumentsComeBackAsSent) {
  // The byte payloads have 0, 1, 2, 3 and 5 bytes and so meet each length of Base64 padding: one
  // byte over a multiple of three takes two "=", two bytes over take one. 251, 239, 190 is the bit
  // group 111110 four times, which encodes as "++++", a character that the URL form of Base64
  // replaces.
  const std::pair<std::string, casement::SentPayload> sent[] = {
      {"greet", JsonText{R"({"name":"x"})"}},
      {"greet\0x"s, JsonText{"null"}},
      {"plugin:opener|open_url", JsonText{R"(["\u00e9",1.5,{"a":[]}])"}},
      {"caf\u00e9 \U0001F600", JsonText{"\"\""}},
      {"", JsonText{"0"}},
      {"greet", Bytes{}},
      {"greet", Bytes{255}},
      {"greet", Bytes{0, 1}},
      {"greet", Bytes{251, 239, 190}},
      {"greet", Bytes{0, 0, 0, 0, 128}},
  };
  for (const auto& [name, payload] : sent) {
    const auto text = encode_invoke_text(name, payload);
    SCOPED_TRACE(text);
    const auto message = from_text(text);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, name);
    // Asserted, because the `get` calls below throw when the payload came back in the other form.
    ASSERT_EQ(message->payload.index(), payload.index());
    if (auto* json_text = std::get_if<JsonText>(&payload))
      EXPECT_EQ(json::parse(std::get<JsonText>(message->payload).text), json::parse(json_text->text));
    else
      EXPECT_EQ(std::get<Bytes>(message->payload), std::get<Bytes>(payload));
    // The frame is the engine's, never the text's.
    EXPECT_EQ(message->origin, "null");
    EXPECT_EQ(message->url, "https://a.example/p");
    EXPECT_EQ(message->ancestors, std::vector<std::string>{"https://b.example"});
  }
  // The exact text: a NUL in the name is escaped, and of the four bytes 1, 2, 3 become "AQID" and
  // the 4 left over becomes "BA==".
  EXPECT_EQ(encode_invoke_text("a\0b"s, Bytes{1, 2, 3, 4}), R"({"cmd":"a\u0000b","bytes":"AQIDBA=="})");
}

TEST(InvokeText, HalfASurrogatePairReadsAsReplacement) {
  const auto message = from_text(R"({"cmd":"g\ud800x","args":{"name":"\udc00"}})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->name, "g\ufffdx");
  EXPECT_EQ(json::parse(std::get<JsonText>(message->payload).text), (json{{"name", "\ufffd"}}));
}

// The text form has to be an object with a string `cmd`, exactly one of `args` and `bytes`, and no
// unknown key.
TEST(InvokeText, AnythingElseIsMalformed) {
  // The text that brings its own `origin` is refused outright, not read with that key ignored.
  // "AR==" would give the byte 1 just as "AQ==" does, but has a spare bit set; refusing it leaves
  // each byte string one spelling. Missing or inner padding, the URL alphabet and a line break are
  // refused too.
  const char* texts[] = {
      "",
      "greet",
      R"(["greet",{}])",
      R"({"cmd":"greet"})",
      R"({"args":{}})",
      R"({"cmd":7,"args":{}})",
      R"({"cmd":"greet","args":{},"bytes":""})",
      R"({"cmd":"greet","args":{},"origin":"casement://localhost"})",
      R"({"cmd":"greet","bytes":7})",
      R"({"cmd":"greet","bytes":"AQI"})",
      R"({"cmd":"greet","bytes":"AQ=="x})",
      R"({"cmd":"greet","bytes":"AR=="})",
      R"({"cmd":"greet","bytes":"A==="})",
      R"({"cmd":"greet","bytes":"AQ==AQ=="})",
      R"({"cmd":"greet","bytes":"AQ-_"})",
      R"({"cmd":"greet","bytes":"AQI\n"})",
      R"({"cmd":"greet","args":{name:1}})",
  };
  for (const char* text : texts) EXPECT_FALSE(from_text(text)) << text;
  // Read by the one decoder, a malformed text is answered as any malformed message is.
  EXPECT_EQ(std::get<std::string>(casement::decode_invoke(from_text("{}"))), "malformed bridge message");
}

}  // namespace

namespace {

// A transport that answers by message names the call in both directions.
TEST(InvokeText, CallIdsTravelWithTheCallAndBack) {
  // Zero is a real id and must not be mistaken for a missing one; the other end is the largest id
  // allowed.
  for (const std::uint64_t id : {std::uint64_t{0}, std::uint64_t{7}, casement::max_invoke_id}) {
    const auto text = encode_invoke_text("greet", JsonText{R"({"name":"x"})"}, id);
    SCOPED_TRACE(text);
    const auto message = from_text(text);
    ASSERT_TRUE(message);
    // The id is optional in the message, so this fails for a missing id as well as for a wrong
    // one.
    EXPECT_EQ(message->id, id);
    EXPECT_EQ(message->name, "greet");
  }
  // The id is written first, which is where `leading_invoke_id` looks for it.
  EXPECT_EQ(encode_invoke_text("greet", Bytes{1}, 42), R"({"id":42,"cmd":"greet","bytes":"AQ=="})");
  // Without one the text reads as before, with no id.
  const auto plain = from_text(R"({"cmd":"greet","args":{}})");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->id);
}

// An id has to be written as a plain whole number from 0 up to the largest one that a script's
// number can tell from its neighbours.
TEST(InvokeText, IdsAScriptCannotHoldExactlyAreMalformed) {
  // 1.0 and 1e3 are whole in value but written as floating point, so they are refused.
  // 9007199254740992 is 2^53, where a double can no longer tell a number from the next;
  // 18446744073709551616 is 2^64, too large for the 64-bit id. A null id is not the same as none.
  // The last two show that a good id excuses neither an unknown key nor missing arguments.
  const char* texts[] = {
      R"({"id":-1,"cmd":"greet","args":{}})",
      R"({"id":1.5,"cmd":"greet","args":{}})",
      R"({"id":1.0,"cmd":"greet","args":{}})",
      R"({"id":1e3,"cmd":"greet","args":{}})",
      R"({"id":"7","cmd":"greet","args":{}})",
      R"({"id":null,"cmd":"greet","args":{}})",
      R"({"id":true,"cmd":"greet","args":{}})",
      R"({"id":9007199254740992,"cmd":"greet","args":{}})",
      R"({"id":18446744073709551616,"cmd":"greet","args":{}})",
      R"({"id":1,"cmd":"greet","args":{},"origin":"casement://localhost"})",
      R"({"id":1,"cmd":"greet"})",
  };
  for (const char* text : texts) EXPECT_FALSE(from_text(text)) << text;
}

// A text longer than any call within the limit makes is answered unread, under the id it names
// first when it names one as the transport writes it.
TEST(InvokeText, TheLimitOfTheTextFormHoldsEveryCallWithinTheLimit) {
  // The envelope of a long name and the longest id, and Base64's 4 characters for every 3 bytes.
  const std::string name = "plugin:image|from_bytes";
  // Encoded with no bytes, so its size is all that surrounds the Base64 text.
  const auto envelope = encode_invoke_text(name, Bytes{}, casement::max_invoke_id);
  EXPECT_EQ(casement::leading_invoke_id(envelope), casement::max_invoke_id);
  // The name takes 23 bytes of the call's limit, and the payload may have the rest. Adding 2
  // before dividing by 3 rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  EXPECT_LE(envelope.size() + (casement::max_call_bytes - name.size() + 2) / 3 * 4,
            casement::max_invoke_text_bytes);
  // Only the exact opening {"id": followed by digits and more text counts. A space, another key in
  // front, a leading zero, a sign or a fraction gives no id, and neither does a text that ends
  // right after the digits, as the number might have gone on.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {R"({"id":0,"cmd":"greet","args":{}})", 0},
      {R"({"id":42,"cmd":"greet","args":{}})", 42},
      {R"({"id":9007199254740992,"cmd":"greet","args":{}})", std::nullopt},
      {R"({"id":042,"cmd":"greet","args":{}})", std::nullopt},
      {R"({"id":-1,"cmd":"greet","args":{}})", std::nullopt},
      {R"({"id":1.5,"cmd":"greet","args":{}})", std::nullopt},
      {R"({"cmd":"greet","id":7,"args":{}})", std::nullopt},
      {R"({ "id":7,"cmd":"greet","args":{}})", std::nullopt},
      {R"({"id":7)", std::nullopt},
      {R"({"id":)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(casement::leading_invoke_id(text), id) << text;
}

// The answer's JSON is placed into the text as a value, not as a string holding JSON.
TEST(InvokeText, AnswersNameTheirCallAndCarryTheValueAsTheReplyFormWould) {
  using casement::Answer;
  struct Case {
    Answer answer;
    std::string text;
  };
  // "1 2" starts with a JSON value but is not one as a whole, so it is sent as a string, and so is
  // the empty text. Placed as they are, they would break the JSON around them.
  const Case cases[] = {
      {Answer::success(R"("Hello, Ada!")"), R"({"id":3,"ok":true,"value":"Hello, Ada!"})"},
      {Answer::success(R"({"a":[1,null]})"), R"({"id":3,"ok":true,"value":{"a":[1,null]}})"},
      {Answer::failure_text("Command x not allowed by ACL"),
       R"({"id":3,"ok":false,"value":"Command x not allowed by ACL"})"},
      // Text that is no JSON value arrives as that text.
      {Answer::failure("not json"), R"({"id":3,"ok":false,"value":"not json"})"},
      {Answer::success("1 2"), R"({"id":3,"ok":true,"value":"1 2"})"},
      {Answer::success(""), R"({"id":3,"ok":true,"value":""})"},
  };
  for (const auto& c : cases) {
    const auto text = casement::encode_answer_text(3, c.answer);
    EXPECT_EQ(text, c.text) << c.answer.json;
    // Checks that the whole text parses, whatever the answer held.
    EXPECT_TRUE(json::accept(text)) << text;
  }
  // A message that named no call is still answered, as a reply would answer it.
  EXPECT_EQ(casement::encode_answer_text(std::nullopt, Answer::failure_text("malformed bridge message")),
            R"({"ok":false,"value":"malformed bridge message"})");
}

}  // namespace
