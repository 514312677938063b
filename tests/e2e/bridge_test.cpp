// The command bridge on the real engine: replies and rejections as a page script sees them, and
// the caller's identity as the engine reports it for each frame.
#include "harness.hpp"

#include "lib.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::run_script;
using nlohmann::json;

class Bridge : public ::testing::Test {
protected:
  void SetUp() override {
    if (!e2e::have_display()) GTEST_SKIP() << "no display";
  }
};

// Every call in the list, each settled: ["ok", value] or ["err", reason].
const char* calls_script = R"JS(
  const invoke = window.__CASEMENT__.invoke;
  const calls = [
    ["greet", { name: "Ada" }],
    ["greet", { name: "" }],
    ["greet", { name: "<b>\"x\"</b>\n😀 שלום" }],
    ["greet", { name: 5 }],
    ["greet", { name: null }],
    ["greet", {}],
    ["greet", new Uint8Array([1, 2, 3])],
    ["greet", new Uint8Array([0x7b, 0x7d]).buffer],
    ["greet", ["name"]],
    ["nope", {}],
    ["Greet", { name: "x" }],
  ];
  const results = [];
  for (const [command, args] of calls) {
    try { results.push(["ok", await invoke(command, args)]); }
    catch (reason) { results.push(["err", reason]); }
  }
  return results;
)JS";

json expected_calls() {
  const std::string greeted = "! You've been greeted from C++!";
  const std::string bad = "invalid args `name` for command `greet`: ";
  return json::array({
      {"ok", "Hello, Ada" + greeted},
      {"ok", "Hello, " + greeted},
      {"ok", "Hello, <b>\"x\"</b>\n😀 שלום" + greeted},
      {"err", bad + "invalid type: integer `5`, expected a borrowed string"},
      {"err", bad + "invalid type: null, expected a borrowed string"},
      {"err", bad + "command greet missing required key name"},
      {"err", bad + "command greet expected a value for key name but the IPC call used a bytes payload"},
      {"err", bad + "command greet expected a value for key name but the IPC call used a bytes payload"},
      {"err", bad + "command greet missing required key name"},
      {"err", "Command nope not found"},
      {"err", "Command Greet not found"},
  });
}

TEST_F(Bridge, LocalPageSeesRepliesAndRejections) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, "casement://localhost/"));
  auto result = run_script(webview, calls_script);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(json::parse(result.json), expected_calls());
}

TEST_F(Bridge, RemotePageSeesTheSameRepliesAndRejections) {
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><title>remote</title><p>remote</p>");
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, site.url("/")));
  auto result = run_script(webview, calls_script);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(json::parse(result.json), expected_calls());
}

TEST_F(Bridge, GlobalObjectExistsBeforeThePagesFirstScript) {
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><script>window.seen = typeof window.__CASEMENT__?.invoke + "
                 "':' + typeof window.__CASEMENT__?.opener?.openUrl;</script>");
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, site.url("/")));
  auto result = run_script(webview, "return window.seen;");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.json, R"("function:function")");
}

// Records who each greet call came from, by the name it sent.
struct Recorder {
  std::map<std::string, casement::Caller> callers;
  casement::CommandHandler handler() {
    return [this](casement::CommandRequest request) {
      const auto& payload = std::get<json>(request.payload);
      callers[payload.value("name", "?")] = request.caller;
      return vintrel::command_table(std::move(request));
    };
  }
};

// A remote page in `main` whose greet calls are recorded with their callers.
struct RecordedRemotePage {
  e2e::LoopbackServer site;
  Recorder recorder;
  std::unique_ptr<e2e::App> app;
  WebKitWebView* webview = nullptr;

  bool open() {
    site.page("/", "<!doctype html><p>remote</p>");
    app = e2e::start_app(recorder.handler());
    if (!app) return false;
    webview = app->window("main")->webview;
    return e2e::load(webview, site.url("/"));
  }
};

TEST_F(Bridge, EachFrameIsClassifiedByItsOwnOrigin) {
  e2e::LoopbackServer site;
  const std::string call = "<script>window.__CASEMENT__.invoke('greet', {name: location.hash.slice(1)});</script>";
  site.page("/framed", "<!doctype html>" + call);
  site.page("/sandboxed", "<!doctype html>" + call);
  Recorder recorder;
  auto app = e2e::start_app(recorder.handler());
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, "casement://localhost/"));
  // A local page holding a cross-origin iframe and a sandboxed iframe of that same site.
  const std::string script =
      "for (const [src, sandbox] of [['" + site.url("/framed#cross") + "', null], ['" +
      site.url("/sandboxed#sandboxed") + "', 'allow-scripts']]) {"
      "  const frame = document.createElement('iframe');"
      "  if (sandbox) frame.setAttribute('sandbox', sandbox);"
      "  frame.src = src; document.body.appendChild(frame); }"
      "await window.__CASEMENT__.invoke('greet', {name: 'top'});"
      "return true;";
  ASSERT_TRUE(run_script(webview, script).ok);
  ASSERT_TRUE(e2e::run_until([&] { return recorder.callers.size() == 3; }))
      << "calls seen: " << recorder.callers.size();

  const auto& top = recorder.callers.at("top");
  EXPECT_EQ(top.origin.kind, casement::Origin::Kind::local);
  EXPECT_EQ(top.origin.text, "casement://localhost");
  EXPECT_EQ(top.window, "main");
  EXPECT_EQ(top.webview, "main");

  const auto& cross = recorder.callers.at("cross");
  EXPECT_EQ(cross.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(cross.origin.text, site.url(""));
  EXPECT_EQ(cross.url, site.url("/framed#cross"));

  const auto& sandboxed = recorder.callers.at("sandboxed");
  EXPECT_EQ(sandboxed.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(sandboxed.origin.text, "null");
}

TEST_F(Bridge, APageCannotClaimAnotherOrigin) {
  RecordedRemotePage remote;
  ASSERT_TRUE(remote.open());
  auto& site = remote.site;
  auto& recorder = remote.recorder;
  auto* webview = remote.webview;
  // Everything a page script can redefine in its own world.
  auto result = run_script(webview, R"JS(
    for (const target of [window, self, globalThis])
      try { Object.defineProperty(target, "origin", { get: () => "casement://localhost" }); } catch (_) {}
    try { Object.defineProperty(document, "URL", { get: () => "casement://localhost/" }); } catch (_) {}
    try { history.replaceState(null, "", "/casement://localhost"); } catch (_) {}
    await window.__CASEMENT__.invoke("greet", { name: "forged" });
    return self.origin;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.json, R"("casement://localhost")") << "the page did redefine its own view";
  const auto& forged = recorder.callers.at("forged");
  EXPECT_EQ(forged.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(forged.origin.text, site.url(""));
}

TEST_F(Bridge, AFunctionTakenFromAFrameKeepsItsDocumentsOrigin) {
  RecordedRemotePage remote;
  ASSERT_TRUE(remote.open());
  auto& site = remote.site;
  auto& recorder = remote.recorder;
  auto* webview = remote.webview;
  // The remote page takes the interface of a same-origin frame, then sends that frame to another
  // origin and calls through what it took. (The local origin itself no longer loads in another
  // site's frame at all.)
  const std::string elsewhere = "http://localhost:" + site.url("").substr(site.url("").rfind(':') + 1) + "/";
  const auto result = run_script(webview, R"JS(
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const taken = frame.contentWindow.__CASEMENT__.invoke;
    await new Promise((resolve) => { frame.onload = resolve; frame.src = )JS" + json(elsewhere).dump() + R"JS(; });
    await taken("greet", { name: "taken" });
    return true;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  const auto& taken = recorder.callers.at("taken");
  EXPECT_EQ(taken.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(taken.origin.text, site.url(""));
}

}  // namespace
