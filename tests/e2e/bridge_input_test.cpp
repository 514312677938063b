// Whatever a page or its web process sends, the shell answers with a failure value or drops the
// message with the promise settled, and later calls still work.
#include "app_fixture.hpp"

#include <bridge_end.hpp>

#include "bridge/call_limit.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::run_script;
using nlohmann::json;

// An invoke message as the web-process extension sends it.
GVariant* invoke_message(std::string_view name, GVariant* payload, const char* origin, const char* url,
                         std::initializer_list<const char*> ancestors = {}) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const char* ancestor : ancestors) g_variant_builder_add(&list, "s", ancestor);
  return g_variant_new("(@ayvssas)", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, name.data(), name.size(), 1),
                       payload, origin, url, &list);
}

// What the message means is the core's (tests/unit/invoke_message_test.cpp); here, that the
// GVariant form is unpacked member for member and any other shape is refused.
TEST(BridgeInput, MessagesOfAnotherShapeAreMalformed) {
  struct Case {
    const char* what;
    GVariant* parameters;
  };
  const Case cases[] = {
      {"nothing", nullptr},
      {"wrong shape", g_variant_new("(s)", "greet")},
      {"wrong member types", g_variant_new("(ssssas)", "greet", "{}", "null", "", nullptr)},
      {"no ancestors", g_variant_new("(svss)", "greet", g_variant_new_string("{}"), "null", "")},
      {"name as text", g_variant_new("(svssas)", "greet", g_variant_new_string("{}"), "null", "", nullptr)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.parameters) g_variant_ref_sink(c.parameters);
    EXPECT_FALSE(casement::gtk::unpack_invoke(c.parameters));
    auto decoded = casement::gtk::decode_invoke(c.parameters);
    EXPECT_EQ(std::get<std::string>(decoded), "malformed bridge message");
    if (c.parameters) g_variant_unref(c.parameters);
  }
}

TEST(BridgeInput, EveryMemberIsUnpackedWhole) {
  using namespace std::string_literals;
  const guint8 raw[] = {0, 1, 255};
  struct Case {
    const char* what;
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
    GVariant* parameters = g_variant_ref_sink(invoke_message(
        "gr\xff" "eet\0x"s, c.payload, "casement://localhost", "casement://localhost/a?b",
        {"casement://localhost", "https://site.example"}));
    const auto message = casement::gtk::unpack_invoke(parameters);
    g_variant_unref(parameters);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->name, "gr\xff" "eet\0x"s);
    EXPECT_EQ(message->payload.index(), c.unpacked.index());
    if (auto* text = std::get_if<casement::JsonText>(&message->payload)) {
      EXPECT_EQ(text->text, std::get<casement::JsonText>(c.unpacked).text);
    }
    if (auto* bytes = std::get_if<casement::Bytes>(&message->payload)) {
      EXPECT_EQ(*bytes, std::get<casement::Bytes>(c.unpacked));
    }
    EXPECT_EQ(message->origin, "casement://localhost");
    EXPECT_EQ(message->url, "casement://localhost/a?b");
    EXPECT_EQ(message->ancestors, (std::vector<std::string>{"casement://localhost", "https://site.example"}));
  }
}

using BridgeOnEngine = e2e::AppTest;

TEST_F(BridgeOnEngine, HostileArgumentsSettleAndLaterCallsWork) {
  ASSERT_TRUE(start_on_site(e2e::remote_page));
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
  ASSERT_TRUE(start());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(e2e::load(webview_, site_.url("/one")));
    // Calls in flight while the page goes away; their replies find no document to settle.
    webkit_web_view_evaluate_javascript(
        webview_,
        ("for (let i = 0; i < 200; ++i) window.__CASEMENT__.invoke('greet', {name: String(i)});"
         "location.href = '" + site_.url("/two") + "';").c_str(),
        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(e2e::run_until([&] {
      return g_str_has_suffix(webkit_web_view_get_uri(webview_), "/two") &&
             !webkit_web_view_is_loading(webview_);
    }));
  }
  const auto after = run_script(webview_, "return await window.__CASEMENT__.invoke('greet', {name: 'two'});");
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(after.json, R"("Hello, two! You've been greeted from C++!")");
}

}  // namespace
