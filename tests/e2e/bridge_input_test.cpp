// Whatever a page or its web process sends, the shell answers with a failure value or drops the
// message with the promise settled, and later calls still work.
#include "app_fixture.hpp"

#include <gobject_ptr.hpp>
#include <invoke_decode.hpp>

#include "bridge/call_limit.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::run_script;
using nlohmann::json;
using casement::gtk::decode_call;

using Variant = casement::gtk::GVariantPtr;

// g_variant_new returns a floating reference; sinking it makes the returned pointer its owner, so
// the value can be kept in a table and read several times. Null stays null, for the case with no
// parameters at all.
Variant held(GVariant* value) { return Variant(value ? g_variant_ref_sink(value) : nullptr); }

// The messages as the web-process extension sends them.
Variant registration(guint64 document, const char* origin, const char* url,
                     std::initializer_list<const char*> ancestors = {}) {
  // Starting the builder with the definite type "as" lets an empty ancestor list be built.
  // g_variant_new consumes the builder, so it needs no clearing here.
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const char* ancestor : ancestors) g_variant_builder_add(&list, "s", ancestor);
  return held(g_variant_new("(tssas)", document, origin, url, &list));
}

// Builds a call as document number, name and boxed payload. The name travels as bytes, so it may
// hold a NUL or invalid UTF-8, which the "s" type cannot carry. A floating payload is taken over
// by the new tuple, so a caller passes a given payload once.
Variant call(guint64 document, std::string_view name, GVariant* payload) {
  return held(g_variant_new("(t@ayv)", document,
                            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, name.data(), name.size(), 1),
                            payload));
}

// Fills a registry through unpack_document, the unpacking the tests below examine, rather than by
// building identities by hand. The documents share one URL and have no ancestors, so they differ
// in number and origin alone. A number may be listed twice, which the test on ambiguous numbers
// uses.
casement::DocumentRegistry registered(std::initializer_list<std::pair<guint64, const char*>> documents) {
  casement::DocumentRegistry registry;
  for (const auto& [number, origin] : documents) {
    auto document = casement::gtk::unpack_document(registration(number, origin, "https://a.example/").get());
    registry.add(document->document, std::move(document->identity));
  }
  return registry;
}

// decode_call yields either a decoded call or a failure text. A call that is read gives a fixed
// phrase instead, so a test expecting a failure shows plainly that the message was accepted.
std::string failure_of(const casement::DocumentRegistry& documents, GVariant* parameters) {
  auto decoded = decode_call(documents, parameters);
  const auto* failure = std::get_if<std::string>(&decoded);
  return failure ? *failure : "(read as a call)";
}

// What a call means is the core's (tests/unit/invoke_message_test.cpp); here, that the GVariant
// forms are unpacked member for member, that any other shape is refused, and that a call is read
// under its own document's identity or not at all.
TEST(BridgeInput, MessagesOfAnotherShapeOrFromNoKnownDocumentAreMalformed) {
  // Document 7 is known, so the cases that carry the number 7 are refused for their shape; the
  // well-formed call names 8 and is refused for its number.
  const auto documents = registered({{7, "casement://localhost"}});
  struct Case {
    const char* what;
    Variant parameters;
  };
  // The table owns its variants, so the raw pointers taken in the loop stay valid. In the case
  // carrying its caller, the null passed for "as" makes an empty array.
  const Case cases[] = {
      {"nothing", nullptr},
      {"wrong shape", held(g_variant_new("(s)", "greet"))},
      {"the old shape, carrying its caller", held(g_variant_new("(@ayvssas)",
           g_variant_new_bytestring("greet"), g_variant_new_string("{}"), "casement://localhost", "", nullptr))},
      {"no document", held(g_variant_new("(@ayv)", g_variant_new_bytestring("greet"), g_variant_new_string("{}")))},
      {"name as text", held(g_variant_new("(tsv)", guint64{7}, "greet", g_variant_new_string("{}")))},
      {"a document never named", call(8, "greet", g_variant_new_string("{}"))},
      {"a registration in place of a call", registration(7, "casement://localhost", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A wrong shape and an unknown document get the same text, so the sender cannot tell from the
    // answer which of the two it was.
    EXPECT_EQ(failure_of(documents, c.parameters.get()), "malformed bridge message");
  }
  // The other unpackers are as strict: a call is no registration, a registration without its
  // ancestor list is refused, and a document number must be 64 bits wide, so "(u)" fails where
  // "(t)" gives 7.
  EXPECT_FALSE(casement::gtk::unpack_document(call(7, "greet", g_variant_new_string("{}")).get()));
  EXPECT_FALSE(casement::gtk::unpack_document(held(g_variant_new("(tss)", guint64{7}, "null", "")).get()));
  EXPECT_FALSE(casement::gtk::unpack_document_gone(held(g_variant_new("(u)", 7u)).get()));
  EXPECT_EQ(casement::gtk::unpack_document_gone(held(g_variant_new("(t)", guint64{7})).get()), 7u);
}

TEST(BridgeInput, EveryMemberIsUnpackedWhole) {
  using namespace std::string_literals;
  // The zero shows that the payload's length is kept rather than ended at a NUL, and 255 that the
  // bytes are not taken for UTF-8.
  const guint8 raw[] = {0, 1, 255};
  struct Case {
    const char* what;
    // Still floating: call() takes it over in the loop, so an entry serves for one message.
    GVariant* payload;
    casement::SentPayload unpacked;
  };
  const Case cases[] = {
      {"text", g_variant_new_string("{\"name\":\"x\"}"), casement::JsonText{"{\"name\":\"x\"}"}},
      {"bytes", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, raw, sizeof raw, 1),
       casement::Bytes{0, 1, 255}},
      {"another type", g_variant_new_int32(7), casement::OtherPayload{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The literal is split because "\xffee" would read as a single hex escape. The s suffix keeps
    // the NUL and what follows, so the name is 8 bytes long. The largest document number would
    // show any narrowing below 64 bits.
    const auto message = casement::gtk::unpack_call(call(G_MAXUINT64, "gr\xff" "eet\0x"s, c.payload).get());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->document, G_MAXUINT64);
    EXPECT_EQ(message->name, "gr\xff" "eet\0x"s);
    // The kind is compared first, since the checks below look only at text and bytes; for another
    // type of payload this is the whole comparison.
    EXPECT_EQ(message->payload.index(), c.unpacked.index());
    if (auto* text = std::get_if<casement::JsonText>(&message->payload)) {
      EXPECT_EQ(text->text, std::get<casement::JsonText>(c.unpacked).text);
    }
    if (auto* bytes = std::get_if<casement::Bytes>(&message->payload)) {
      EXPECT_EQ(*bytes, std::get<casement::Bytes>(c.unpacked));
    }
  }
  const auto document = casement::gtk::unpack_document(
      registration(3, "casement://localhost", "casement://localhost/a?b",
                   {"casement://localhost", "https://site.example"}).get());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->document, 3u);
  EXPECT_EQ(document->identity.origin.text, "casement://localhost");
  // The origin's text is the app's own, yet the site among the ancestors makes it remote. The same
  // origin without ancestors counts as local, as the next test shows for document 1.
  EXPECT_EQ(document->identity.origin.kind, casement::Origin::Kind::remote) << "framed by a site";
  EXPECT_EQ(document->identity.url, "casement://localhost/a?b");
  EXPECT_EQ(document->identity.ancestors,
            (std::vector<std::string>{"casement://localhost", "https://site.example"}));
}

// Each call is read under the identity its own document registered, until that document is
// gone; a number two documents were given speaks for neither.
TEST(BridgeInput, CallsSpeakOnlyForTheDocumentTheyName) {
  // Number 3 is registered under two origins, so it must answer as neither.
  auto documents = registered({{1, "casement://localhost"}, {2, "https://site.example"},
                               {3, "casement://localhost"}, {3, "https://site.example"}});
  // Gives the origin a call was read under, marked when local, or the failure text when it was not
  // read. It holds the registry by reference, so the same lambda sees the removal further down.
  const auto origin_of = [&](guint64 number) {
    auto decoded = decode_call(documents, call(number, "greet", g_variant_new_string("{}")).get());
    const auto* read = std::get_if<casement::DecodedInvoke>(&decoded);
    return read ? read->origin.text + (read->origin.kind == casement::Origin::Kind::local ? " (local)" : "")
                : std::get<std::string>(decoded);
  };
  EXPECT_EQ(origin_of(1), "casement://localhost (local)");
  EXPECT_EQ(origin_of(2), "https://site.example");
  EXPECT_EQ(origin_of(3), "malformed bridge message");
  documents.remove(1);
  EXPECT_EQ(origin_of(1), "malformed bridge message");
  EXPECT_EQ(origin_of(2), "https://site.example");
  // Of the four registrations, 1 was removed and the twice-given 3 does not count, which leaves
  // document 2.
  EXPECT_EQ(documents.size(), 1u);
}

using BridgeOnEngine = e2e::AppTest;

TEST_F(BridgeOnEngine, HostileArgumentsSettleAndLaterCallsWork) {
  ASSERT_TRUE(start_on_site(e2e::remote_page));
  // The attempts run one after another, and a rejection is caught and recorded, so a promise that
  // never settled would keep the script from returning. The huge name is 4 Mi UTF-16 units, 8 MiB
  // in UTF-8; the greeting adds 7 units before it and 31 after, hence 38.
  const auto result = run_script(webview_, R"JS(
    const invoke = window.__CASEMENT__.invoke;
    const cyclic = {}; cyclic.self = cyclic;
    let deep = []; for (let i = 0; i < 5000; ++i) deep = [deep];
    const attempts = [
      () => invoke("greet", { name: 1n }),
      () => invoke("greet", cyclic),
      () => invoke("greet", () => 1),
      () => invoke("greet", { name: "\ud800" }),
      () => invoke("\ud800", {}),
      () => invoke("greet\u0000x", { name: "cut" }),
      () => invoke({ toString() { return "greet"; } }, { name: "object name" }),
      () => invoke("greet", deep),
      () => invoke("x".repeat(100000), {}),
      () => invoke("greet", new Float64Array([1.5, 2.5])),
      () => invoke("greet", new DataView(new ArrayBuffer(4))),
    ];
    const outcomes = [];
    for (const attempt of attempts) {
      try { outcomes.push(["ok", await attempt()]); }
      catch (reason) { outcomes.push(["err", String(reason).slice(0, 200)]); }
    }
    const huge = "é".repeat(4 * 1024 * 1024);
    const greeting = await invoke("greet", { name: huge });
    outcomes.push(["huge", greeting.length === huge.length + 38 && greeting.startsWith("Hello, éé")]);
    outcomes.push(["after", await invoke("greet", { name: "still here" })]);
    return outcomes;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  const std::string bytes = "invalid args `name` for command `greet`: command greet expected a value "
                            "for key name but the IPC call used a bytes payload";
  // Entries follow the order of the attempts. Lone surrogates arrive as U+FFFD, a NUL in the name
  // does not cut it to "greet", and the deep array is delivered but has no name key. Reasons are
  // cut to 200 characters, so the long name shows 192 of its x's after "Command ".
  auto expected = json::parse(R"([
    ["err", "TypeError: JSON.stringify cannot serialize BigInt."],
    ["err", "TypeError: JSON.stringify cannot serialize cyclic structures."],
    ["err", "TypeError: arguments cannot be sent as JSON"],
    ["ok", "Hello, \ufffd! You've been greeted from C++!"],
    ["err", "Command \ufffd not found"],
    ["err", "Command greet\u0000x not found"],
    ["ok", "Hello, object name! You've been greeted from C++!"],
    ["err", "invalid args `name` for command `greet`: command greet missing required key name"],
    ["err", "Command xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"],
    ["err", "BYTES"],
    ["err", "BYTES"],
    ["huge", true],
    ["after", "Hello, still here! You've been greeted from C++!"]
  ])");
  // Counted from zero, 9 and 10 are the Float64Array and the DataView: both travel as bytes, which
  // greet refuses with the same text.
  expected[9][1] = expected[10][1] = bytes;
  EXPECT_EQ(json::parse(result.json), expected);
}

// A remote page's call over the limit fails in its own web process with the limit's text; the
// shell's thread never reads it, and answers the next call. A call at the limit still reaches the
// command (greet refuses bytes, after reading them), and a large name is greeted.
TEST_F(BridgeOnEngine, CallsOverTheLimitFailBeforeTheShellReadsThem) {
  ASSERT_TRUE(start_on_site(e2e::remote_page));
  // One call a script, each within the harness's wait: a page takes a while to make 80 MiB.
  const std::string calls[] = {
      // "greet" and {"name":"..."} take 16 bytes around the name.
      R"(invoke("greet", { name: "x".repeat(limit - 15) }))",
      // Half as many units as the limit, each two bytes in UTF-8: over only when measured whole.
      R"(invoke("greet", { name: "\u00e9".repeat(limit / 2) }))",
      R"(invoke("greet", new Uint8Array(limit - 4)))",
      R"(invoke("greet", new Uint8Array(limit - 5)))",
      R"(invoke("greet", { name: "x".repeat(16 << 20) }))",
      R"(invoke("greet", { name: "after" }))",
  };
  json outcomes = json::array();
  // The limit is spliced in from the shell's own constant, so the sizes follow it. The first name
  // makes limit - 15 + 16, one byte over. For the arrays the 5 bytes of "greet" count too: limit -
  // 4 is one over, and limit - 5 lands exactly on the limit and passes.
  for (const auto& call : calls) {
    const auto result = run_script(webview_, "const limit = " + std::to_string(casement::max_call_bytes) +
                                                 "; const invoke = window.__CASEMENT__.invoke;"
                                                 "return await " + call + ".then("
                                                 "(value) => ['ok', String(value).slice(0, 40)],"
                                                 "(reason) => ['err', String(reason).slice(0, 160)]);");
    ASSERT_TRUE(result.ok) << call << ": " << result.error;
    outcomes.push_back(json::parse(result.json));
  }
  const std::string over = "the call's name and arguments are over the limit of 80 MiB";
  const std::string bytes = "invalid args `name` for command `greet`: command greet expected a value "
                            "for key name but the IPC call used a bytes payload";
  // Values are cut to 40 characters: "Hello, " takes 7, leaving 33 of the x's. The explicit
  // json::array calls matter, because a braced list made up of pairs that begin with a string
  // would become an object.
  const json expected = json::array({json::array({"err", over}),
                                     json::array({"err", over}),
                                     json::array({"err", over}),
                                     json::array({"err", bytes}),
                                     json::array({"ok", "Hello, " + std::string(33, 'x')}),
                                     json::array({"ok", "Hello, after! You've been greeted from C"})});
  EXPECT_EQ(outcomes, expected);
}

TEST_F(BridgeOnEngine, RepliesToAPageThatNavigatedAwayAreDiscarded) {
  site_.page("/one", "<!doctype html><p>one</p>");
  site_.page("/two", "<!doctype html><p>two</p>");
  // The app has to be started before any load, since start() is what sets webview_.
  ASSERT_TRUE(start());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(e2e::load(webview_, site_.url("/one")));
    // Calls in flight while the page goes away; their replies find no document to settle.
    webkit_web_view_evaluate_javascript(
        webview_,
        ("for (let i = 0; i < 200; ++i) window.__CASEMENT__.invoke('greet', {name: String(i)});"
         "location.href = '" + site_.url("/two") + "';").c_str(),
        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Both conditions are needed: the address can already be that of /two while the page is still
    // loading.
    ASSERT_TRUE(e2e::run_until([&] {
      return g_str_has_suffix(webkit_web_view_get_uri(webview_), "/two") &&
             !webkit_web_view_is_loading(webview_);
    }));
  }
  // Runs in the last /two page, after three rounds of abandoned calls: it must get the answer to
  // its own call, not a late reply meant for /one.
  const auto after = run_script(webview_, "return await window.__CASEMENT__.invoke('greet', {name: 'two'});");
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(after.json, R"("Hello, two! You've been greeted from C++!")");
}

}  // namespace
