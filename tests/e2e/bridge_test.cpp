// The command bridge on the real engine: replies and rejections as a page script sees them, and
// the caller's identity as the engine reports it for each frame.
#include "app_fixture.hpp"

#include "lib.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::run_script;
using nlohmann::json;

using Bridge = e2e::AppTest;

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
  ASSERT_TRUE(start());
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  auto result = run_script(webview_, calls_script);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(json::parse(result.json), expected_calls());
}

TEST_F(Bridge, RemotePageSeesTheSameRepliesAndRejections) {
  ASSERT_TRUE(start_on_site("<!doctype html><title>remote</title><p>remote</p>"));
  auto result = run_script(webview_, calls_script);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(json::parse(result.json), expected_calls());
}

TEST_F(Bridge, GlobalObjectExistsBeforeThePagesFirstScript) {
  ASSERT_TRUE(start_on_site("<!doctype html><script>window.seen = typeof window.__CASEMENT__?.invoke + "
                            "':' + typeof window.__CASEMENT__?.opener?.openUrl;</script>"));
  auto result = run_script(webview_, "return window.seen;");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.json, R"("function:function")");
}

// Records who each greet call came from, by the name it sent. The app under test outlives the
// test's body, and with it the handler: what it records is shared with it.
struct Recorder {
  using Callers = std::map<std::string, casement::Caller>;
  std::shared_ptr<Callers> callers = std::make_shared<Callers>();
  casement::CommandHandler handler() const {
    return [callers = callers](casement::CommandRequest request) {
      const auto& payload = std::get<json>(request.payload);
      (*callers)[payload.value("name", "?")] = request.caller;
      return vintrel::command_table(std::move(request));
    };
  }
};

TEST_F(Bridge, EachFrameIsClassifiedByItsOwnOrigin) {
  const std::string call = "<script>window.__CASEMENT__.invoke('greet', {name: location.hash.slice(1)});</script>";
  site_.page("/framed", "<!doctype html>" + call);
  site_.page("/sandboxed", "<!doctype html>" + call);
  const Recorder recorder;
  ASSERT_TRUE(start(recorder.handler()));
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  // A local page holding a cross-origin iframe and a sandboxed iframe of that same site.
  const std::string script =
      "for (const [src, sandbox] of [['" + site_.url("/framed#cross") + "', null], ['" +
      site_.url("/sandboxed#sandboxed") + "', 'allow-scripts']]) {"
      "  const frame = document.createElement('iframe');"
      "  if (sandbox) frame.setAttribute('sandbox', sandbox);"
      "  frame.src = src; document.body.appendChild(frame); }"
      "await window.__CASEMENT__.invoke('greet', {name: 'top'});"
      "return true;";
  ASSERT_TRUE(run_script(webview_, script).ok);
  ASSERT_TRUE(e2e::run_until([&] { return recorder.callers->size() == 3; }))
      << "calls seen: " << recorder.callers->size();

  const auto& top = recorder.callers->at("top");
  EXPECT_EQ(top.origin.kind, casement::Origin::Kind::local);
  EXPECT_EQ(top.origin.text, "casement://localhost");
  EXPECT_EQ(top.window, "main");
  EXPECT_EQ(top.webview, "main");

  const auto& cross = recorder.callers->at("cross");
  EXPECT_EQ(cross.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(cross.origin.text, site_.url(""));
  EXPECT_EQ(cross.url, site_.url("/framed#cross"));

  const auto& sandboxed = recorder.callers->at("sandboxed");
  EXPECT_EQ(sandboxed.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(sandboxed.origin.text, "null");
}

TEST_F(Bridge, APageCannotClaimAnotherOrigin) {
  const Recorder recorder;
  ASSERT_TRUE(start_on_site(e2e::remote_page, recorder.handler()));
  // Everything a page script can redefine in its own world.
  auto result = run_script(webview_, R"JS(
    for (const target of [window, self, globalThis])
      try { Object.defineProperty(target, "origin", { get: () => "casement://localhost" }); } catch (_) {}
    try { Object.defineProperty(document, "URL", { get: () => "casement://localhost/" }); } catch (_) {}
    try { history.replaceState(null, "", "/casement://localhost"); } catch (_) {}
    await window.__CASEMENT__.invoke("greet", { name: "forged" });
    return self.origin;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.json, R"("casement://localhost")") << "the page did redefine its own view";
  const auto& forged = recorder.callers->at("forged");
  EXPECT_EQ(forged.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(forged.origin.text, site_.url(""));
}

TEST_F(Bridge, AFunctionTakenFromAFrameKeepsItsDocumentsOrigin) {
  const Recorder recorder;
  ASSERT_TRUE(start_on_site(e2e::remote_page, recorder.handler()));
  // The remote page takes the interface of a same-origin frame, then sends that frame to another
  // origin and calls through what it took. (The local origin itself no longer loads in another
  // site's frame at all.)
  const std::string elsewhere = "http://localhost:" + site_.url("").substr(site_.url("").rfind(':') + 1) + "/";
  const auto result = run_script(webview_, R"JS(
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const taken = frame.contentWindow.__CASEMENT__.invoke;
    await new Promise((resolve) => { frame.onload = resolve; frame.src = )JS" + json(elsewhere).dump() + R"JS(; });
    await taken("greet", { name: "taken" });
    return true;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  const auto& taken = recorder.callers->at("taken");
  EXPECT_EQ(taken.origin.kind, casement::Origin::Kind::remote);
  EXPECT_EQ(taken.origin.text, site_.url(""));
}

}  // namespace

namespace {

// A web process that ended took its documents with it unannounced; the pages of the next one
// call as themselves, never under a number an ended document had.
TEST_F(Bridge, PagesOfTheNextWebProcessCallAsThemselves) {
  const Recorder recorder;
  ASSERT_TRUE(start_on_site(e2e::remote_page, recorder.handler()));
  const std::string site = webkit_web_view_get_uri(webview_);
  const auto greet = [&](const std::string& name) {
    const auto result = run_script(webview_, "return await window.__CASEMENT__.invoke('greet', {name: " +
                                                 json(name).dump() + "});");
    EXPECT_TRUE(result.ok) << name << ": " << result.error;
  };
  greet("site 0");
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
    greet("local " + std::to_string(round));
    webkit_web_view_terminate_web_process(webview_);
    ASSERT_TRUE(e2e::load(webview_, site));
    greet("site " + std::to_string(round));
  }
  for (const auto& [name, caller] : *recorder.callers) {
    const bool local = name.starts_with("local");
    EXPECT_EQ(caller.origin.kind, local ? casement::Origin::Kind::local : casement::Origin::Kind::remote) << name;
    EXPECT_EQ(caller.url, local ? "casement://localhost/" : site) << name;
  }
  EXPECT_EQ(recorder.callers->size(), 5u);
}

}  // namespace
