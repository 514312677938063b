// Whatever a page or its web process sends, the shell answers with a failure value or drops the
// message with the promise settled, and later calls still work.
#include "harness.hpp"

#include <bridge_end.hpp>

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

TEST(BridgeInput, MalformedMessagesAreFailures) {
  auto bytes = [](std::initializer_list<guint8> b) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, std::data(b), b.size(), 1);
  };
  struct Case {
    const char* what;
    GVariant* parameters;
    std::string failure;  // empty: decodes
  };
  const Case cases[] = {
      {"nothing", nullptr, "malformed bridge message"},
      {"wrong shape", g_variant_new("(s)", "greet"), "malformed bridge message"},
      {"wrong member types", g_variant_new("(ssssas)", "greet", "{}", "null", "", nullptr),
       "malformed bridge message"},
      {"no ancestors", g_variant_new("(svss)", "greet", g_variant_new_string("{}"), "null", ""),
       "malformed bridge message"},
      {"name as text", g_variant_new("(svssas)", "greet", g_variant_new_string("{}"), "null", "", nullptr),
       "malformed bridge message"},
      {"payload of another type", invoke_message("greet", g_variant_new_int32(7), "null", ""),
       "invalid args for command greet: the arguments are not valid JSON"},
      {"payload not JSON", invoke_message("greet", g_variant_new_string("{name:"), "null", ""),
       "invalid args for command greet: the arguments are not valid JSON"},
      {"JSON payload", invoke_message("greet", g_variant_new_string("{\"name\":\"x\"}"),
                                      "casement://localhost", "casement://localhost/"), ""},
      {"bytes payload", invoke_message("greet", bytes({1, 2}), "http://127.0.0.1:1", ""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.parameters) g_variant_ref_sink(c.parameters);
    auto decoded = casement::gtk::decode_invoke(c.parameters);
    if (c.failure.empty()) EXPECT_TRUE(std::holds_alternative<casement::gtk::DecodedInvoke>(decoded));
    else EXPECT_EQ(std::get<std::string>(decoded), c.failure);
    if (c.parameters) g_variant_unref(c.parameters);
  }
}

TEST(BridgeInput, OriginsAreLocalOnlyWhenExactlyTheLocalOriginAndFramedOnlyByIt) {
  const char* local = "casement://localhost";
  struct Case {
    const char* origin;
    std::initializer_list<const char*> ancestors;
    bool local;
  };
  const Case cases[] = {
      {local, {}, true},
      {local, {local, local}, true},
      {"casement://localhost.evil", {}, false},
      {"casement://localhost:1", {}, false},
      {"null", {}, false},
      {"", {}, false},
      {"https://casement://localhost", {}, false},
      {local, {"https://site.example"}, false},
      {local, {local, "https://site.example"}, false},
      {local, {"null"}, false},
      {local, {""}, false},
  };
  for (const auto& c : cases) {
    GVariant* parameters = g_variant_ref_sink(
        invoke_message("greet", g_variant_new_string("{}"), c.origin, "", c.ancestors));
    auto decoded = casement::gtk::decode_invoke(parameters);
    g_variant_unref(parameters);
    const auto& call = std::get<casement::gtk::DecodedInvoke>(decoded);
    EXPECT_EQ(call.origin.kind == casement::Origin::Kind::local, c.local)
        << c.origin << " in " << c.ancestors.size() << " frames";
    EXPECT_EQ(call.origin.text, c.origin);
  }
}

class BridgeOnEngine : public ::testing::Test {
protected:
  void SetUp() override {
    if (!e2e::have_display()) GTEST_SKIP() << "no display";
  }
};

TEST_F(BridgeOnEngine, HostileArgumentsSettleAndLaterCallsWork) {
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><p>remote</p>");
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, site.url("/")));
  const auto result = run_script(webview, R"JS(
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

TEST_F(BridgeOnEngine, RepliesToAPageThatNavigatedAwayAreDiscarded) {
  e2e::LoopbackServer site;
  site.page("/one", "<!doctype html><p>one</p>");
  site.page("/two", "<!doctype html><p>two</p>");
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(e2e::load(webview, site.url("/one")));
    // Calls in flight while the page goes away; their replies find no document to settle.
    webkit_web_view_evaluate_javascript(
        webview,
        ("for (let i = 0; i < 200; ++i) window.__CASEMENT__.invoke('greet', {name: String(i)});"
         "location.href = '" + site.url("/two") + "';").c_str(),
        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(e2e::run_until([&] {
      return g_str_has_suffix(webkit_web_view_get_uri(webview), "/two") &&
             !webkit_web_view_is_loading(webview);
    }));
  }
  const auto after = run_script(webview, "return await window.__CASEMENT__.invoke('greet', {name: 'two'});");
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(after.json, R"("Hello, two! You've been greeted from C++!")");
}

}  // namespace
