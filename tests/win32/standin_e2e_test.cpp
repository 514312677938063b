// The product end to end on the Win32 backend, against the stand-in WebView2 runtime: each test
// registers a runtime folder holding the stand-in, runs the program as a child process with a
// scenario (the pages' part) and reads back what the stand-in saw the program do.
//
// A Windows program of its own rather than a script on the Linux side: the registry, the child's
// environment, its exit status and its standard error are all Windows facts, read here through
// the same calls a Windows machine offers, so the test runs unchanged on Windows. Needs a
// display (the program makes its window): tools/test.sh runs the label under xvfb-run.

#include "generated_context.hpp"
#include "standin/digest.hpp"
#include "win32/runtime_loader.hpp"
#include "win32/utf8.hpp"

#include <casement/semver.hpp>

#include "assets/asset_server.hpp"
#include "navigation/error_page.hpp"
#include "page_requests/notifications.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <msi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Fields = std::vector<std::string>;

const std::string program = "orvanta.exe";
const std::string greeted = "! You've been greeted from C++!";
const std::string run_failure = "error while running the application: ";

fs::path beside_this_program(const std::string& name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / name;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using standin::digest;

// What one run of the program left: its status, its standard error, the stand-in's facts.
struct Outcome {
  DWORD status = 0;
  std::string errors;
  std::vector<Fields> facts;

  std::vector<Fields> of(const std::string& kind) const {
    std::vector<Fields> out;
    for (const auto& fact : facts)
      if (!fact.empty() && fact[0] == kind) out.push_back(fact);
    return out;
  }
  // The index of the first fact of `kind`, or the number of facts.
  std::size_t first(const std::string& kind) const {
    for (std::size_t i = 0; i < facts.size(); ++i)
      if (facts[i][0] == kind) return i;
    return facts.size();
  }
  std::string end(const std::string& count) const {
    for (const auto& fact : of("end"))
      if (fact.size() > 2 && fact[1] == count) return fact[2];
    return "(not logged)";
  }
  // The answers posted to `target`, read as the transport reads them.
  std::vector<json> answers_to(const std::string& target) const {
    std::vector<json> out;
    for (const auto& post : of("post"))
      if (post.size() > 3 && post[2] == target) out.push_back(json::parse(post[3], nullptr, false));
    return out;
  }
};

// A call as the transport sends it, and the answer it expects.
std::string call(std::uint64_t id, const std::string& command, const json& args) {
  return json{{"id", id}, {"cmd", command}, {"args", args}}.dump();
}
json answer(std::uint64_t id, bool ok, const std::string& value) {
  return json{{"id", id}, {"ok", ok}, {"value", value}};
}
json refused(std::uint64_t id, const std::string& command) {
  return answer(id, false, "Command " + command + " not allowed by ACL");
}

void write_registry(const std::wstring& folder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, casement::win32::runtime_client_state_key, 0, nullptr,
                            0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, casement::win32::runtime_folder_value, 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void unregister() {
  RegDeleteKeyExW(HKEY_CURRENT_USER, casement::win32::runtime_client_state_key, KEY_WOW64_32KEY, 0);
}

class StandInRun : public testing::Test {
protected:
  void SetUp() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    fs::create_directories(root_);
    install(L"145.0.3800.47");
  }
  void TearDown() override {
    unregister();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A runtime folder named by `version`, holding the stand-in, registered for this user.
  void install(const std::wstring& version) {
    const auto x64 = root_ / version / L"EBWebView" / L"x64";
    fs::create_directories(x64);
    fs::copy_file(beside_this_program("casement_standin_engine.dll"),
                  x64 / L"EmbeddedBrowserWebView.dll", fs::copy_options::overwrite_existing);
    write_registry((root_ / version).wstring());
  }

  // Runs the program with the scenario's steps; a run the stand-in's own limit did not end is
  // ended after a minute.
  // `meanwhile`, when given, runs while the program does and is given its process.
  Outcome play(const std::vector<std::string>& steps,
               const std::function<void(const PROCESS_INFORMATION&)>& meanwhile = {}) {
    // Files of their own for each run: wine's helper processes may keep the last run's open.
    static int runs = 0;
    const auto dir = root_ / ("run-" + std::to_string(++runs));
    fs::create_directories(dir);
    const auto scenario = dir / "scenario.txt";
    const auto log = dir / "log.txt";
    const auto errors = dir / "stderr.txt";
    {
      std::ofstream out(scenario, std::ios::binary);
      out << "limit\t30000\n";
      for (const auto& step : steps) out << step << "\n";
    }
    SetEnvironmentVariableW(L"CASEMENT_STANDIN_SCENARIO", scenario.c_str());
    SetEnvironmentVariableW(L"CASEMENT_STANDIN_LOG", log.c_str());

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE error_file = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = error_file;
    startup.hStdOutput = error_file;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + beside_this_program(program_).wstring() + L"\"";
    Outcome result;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
      ADD_FAILURE() << "cannot start " << program_ << " (Windows error " << GetLastError() << ")";
      CloseHandle(error_file);
      return result;
    }
    CloseHandle(error_file);
    if (meanwhile) meanwhile(process);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the program outlived the stand-in's limit";
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // Standard error in text mode: line ends come as CR LF.
    for (char c : read_file(errors))
      if (c != '\r') result.errors += c;
    std::stringstream lines(read_file(log));
    std::string line;
    while (std::getline(lines, line)) {
      Fields fields;
      std::stringstream parts(line);
      std::string part;
      while (std::getline(parts, part, '\t')) fields.push_back(part);
      if (!fields.empty()) result.facts.push_back(fields);
    }
    return result;
  }

  // The run went through every step, the window's close ended it with status 0, and of what the
  // stand-in handed out only the environment is left: the shell is left to the process's end
  // (shell/src/shell/run.cpp), and the started runtime with it. No reference on the program's
  // objects is left.
  static void expect_clean_end(const Outcome& run) {
    EXPECT_TRUE(run.of("timeout").empty()) << testing::PrintToString(run.of("timeout"));
    EXPECT_EQ(run.of("steps-done").size(), 1u);
    EXPECT_EQ(run.status, 0u) << run.errors;
    EXPECT_EQ(run.of("alive"), (std::vector<Fields>{{"alive", "EnvironmentSlots", "1"}}));
    EXPECT_EQ(run.end("host-references"), "0");
  }

  // The program a run starts: the product, or a test host built from a record of its own.
  std::string program_ = program;
  const fs::path root_ =
      fs::temp_directory_path() / ("casement-e2e-" + std::to_string(GetCurrentProcessId()));
};

// The steps that make the top document the local front end's.
const std::string local_top = "navigation\tcasement://localhost/index.html";

TEST_F(StandInRun, AddsScriptsFirstAndShowsTheConfiguredWindow) {
  const auto run = play({"window", "close"});
  expect_clean_end(run);
  // The local origin's scheme, as pages must see it.
  EXPECT_EQ(run.of("scheme"), (std::vector<Fields>{{"scheme", "casement", "authority", "secure"}}));
  // Options never set are null; the target version is the runtime found.
  EXPECT_EQ(run.of("options"),
            (std::vector<Fields>{{"options", "null", "null", "\"145.0.3800.47\""}}));
  const auto scripts = run.of("script");
  ASSERT_FALSE(scripts.empty());
  for (const auto& script : scripts) EXPECT_EQ(script[2], "before-navigate") << script[1];
  EXPECT_LT(run.first("script"), run.first("navigate"));
  EXPECT_EQ(run.of("navigate"), (std::vector<Fields>{{"navigate", "https://community.example.org/"}}));
  // 1280x800 logical pixels at scale 1, and the web view fills the client area.
  EXPECT_EQ(run.of("window"), (std::vector<Fields>{{"window", "title", "Vintrel"},
                                                   {"window", "client", "1280x800"},
                                                   {"window", "title", "Vintrel"},
                                                   {"window", "client", "1280x800"}}));
  ASSERT_FALSE(run.of("bounds").empty());
  EXPECT_EQ(run.of("bounds").back(), (Fields{"bounds", "0", "0", "1280", "800"}));
}

// Each call answered to the frame that sent it, refused or served by the origin the engine
// reported for that frame and the frames around it: a local iframe inside the remote site is not
// local, nor is a remote iframe inside the local front end. The application's own commands are
// open to every page; the shell's groups only to the local front end in `main` (the product's
// capability file).
TEST_F(StandInRun, AnswersEachCallToItsFrameByThatFramesOrigin) {
  const std::string version = "plugin:app|version";
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::map<std::string, std::vector<json>> answers;  // by frame
  };
  const Case cases[] = {
      {"the remote site",
       {"frame\tlocal\ttop\tcasement://localhost/index.html",
        "frame\tnested\tlocal\tcasement://localhost/",
        "message\ttop\t-\t" + call(1, "greet", {{"name", "site"}}),
        "message\ttop\t-\t" + call(2, version, json::object()),
        "message\tlocal\t-\t" + call(3, version, json::object()),
        "message\tnested\t-\t" + call(4, version, json::object())},
       {{"top", {answer(1, true, "Hello, site" + greeted), refused(2, version)}},
        {"local", {refused(3, version)}},
        {"nested", {refused(4, version)}}}},
      {"the local front end",
       {local_top, "frame\tlocal\ttop\tcasement://localhost/panel.html",
        "frame\tremote\ttop\thttps://community.example.org/embed",
        "message\ttop\t-\t" + call(1, "greet", {{"name", "Ada"}}),
        "message\ttop\t-\t" + call(2, "nope", json::object()),
        "message\ttop\t-\t" + call(3, version, json::object()),
        "message\tlocal\t-\t" + call(4, version, json::object()),
        "message\tremote\t-\t" + call(5, version, json::object())},
       {{"top", {answer(1, true, "Hello, Ada" + greeted), answer(2, false, "Command nope not found"),
                 answer(3, true, "0.1.0")}},
        {"local", {answer(4, true, "0.1.0")}},
        {"remote", {refused(5, version)}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto steps = c.steps;
    steps.push_back("close");
    const auto run = play(steps);
    expect_clean_end(run);
    for (const auto& navigation : run.of("navigation")) EXPECT_EQ(navigation[2], "committed");
    for (const auto& [frame, expected] : c.answers) EXPECT_EQ(run.answers_to(frame), expected) << frame;
    std::size_t posts = 0;
    for (const auto& [frame, expected] : c.answers) posts += expected.size();
    EXPECT_EQ(run.of("post").size(), posts) << "an answer went to no frame that asked";
  }
}

// The bundle under the local origin, from the top document and from a frame, answered exactly as
// the portable asset server answers (status, headers, bytes); other origins are not intercepted.
TEST_F(StandInRun, ServesTheBundleUnderTheLocalOriginOnly) {
  struct Case {
    std::string from, path, content_type;
  };
  const Case cases[] = {
      {"top", "/", "text/html"},
      {"top", "/index.html", "text/html"},
      {"top", "/main.js", "text/javascript"},
      {"top", "/styles.css", "text/css"},
      {"top", "/assets/shell.svg", "image/svg+xml"},
      {"top", "/assets/javascript.svg", "image/svg+xml"},
      {"top", "/nothing/here", "text/html"},  // the front end's own page, as on Linux
      {"panel", "/main.js", "text/javascript"},
  };
  std::vector<std::string> steps{local_top, "frame\tpanel\ttop\tcasement://localhost/panel.html"};
  for (const auto& c : cases) steps.push_back("request\t" + c.from + "\tcasement://localhost" + c.path);
  steps.push_back("request\ttop\thttps://community.example.org/main.js");
  steps.push_back("close");
  const auto run = play(steps);
  expect_clean_end(run);

  const auto context = vintrel::generate_context();
  std::map<std::string, std::vector<Fields>> headers;
  for (const auto& header : run.of("response-header")) headers[header[1]].push_back(header);
  const auto responses = run.of("response");
  const auto bodies = run.of("response-body");
  ASSERT_EQ(responses.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string url = "casement://localhost" + c.path;
    SCOPED_TRACE(c.from + " " + url);
    const auto expected = casement::serve_asset(context.assets, context.config.app.security, url);
    EXPECT_EQ(responses[i], (Fields{"response", c.from, url, "200", "OK"}));
    std::vector<Fields> expected_headers;
    for (const auto& [name, value] : expected.headers) expected_headers.push_back({"response-header", url, name, value});
    std::optional<std::string> content_type;
    for (const auto& header : headers[url])
      if (header[2] == "Content-Type") content_type = header[3];
    EXPECT_EQ(content_type, c.content_type);
    const std::string body(expected.body.begin(), expected.body.end());
    const auto logged = std::find_if(bodies.begin(), bodies.end(), [&](const Fields& b) { return b[1] == url; });
    ASSERT_NE(logged, bodies.end());
    EXPECT_EQ((*logged)[2], std::to_string(body.size()));
    EXPECT_EQ((*logged)[3], digest(body));
    for (const auto& header : expected_headers) {
      if (header[2] == "Content-Type") continue;
      EXPECT_NE(std::find(headers[url].begin(), headers[url].end(), header), headers[url].end())
          << header[2] << ": " << header[3];
    }
  }
  EXPECT_EQ(responses.back(), (Fields{"response", "top", "https://community.example.org/main.js", "none"}));
}

// The window is shown active before the engine has made its view: the page is given the
// keyboard once the view is there, as the engine does not take it itself.
TEST_F(StandInRun, PageTakesTheKeyboardOfTheWindowShownActive) {
  const auto run = play({"close"});
  expect_clean_end(run);
  ASSERT_FALSE(run.of("focus").empty());
  for (const auto& focus : run.of("focus")) EXPECT_EQ(focus, (Fields{"focus", "0"}));  // programmatic
  EXPECT_LT(run.first("focus"), run.first("navigate"));
}

// The page's listeners live as long as its document: a navigation that turns into a download
// loads no new one and keeps them; a navigation that loads a document drops them.
TEST_F(StandInRun, KeepsThePagesListenersUntilANewDocumentLoads) {
  const std::string listen =
      "message\ttop\t-\t" + call(1, "plugin:event|listen", {{"event", "ping"}, {"handler", 7}});
  const std::string emit = "message\ttop\t-\t" + call(2, "plugin:event|emit", {{"event", "ping"}});
  const struct {
    const char* name;
    std::string step;
    std::size_t deliveries;
  } cases[] = {
      {"a download", "download\tcasement://localhost/report.pdf", 1},
      {"a new document", "navigation\tcasement://localhost/index.html", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = play({local_top, listen, c.step, emit, "close"});
    expect_clean_end(run);
    ASSERT_EQ(run.answers_to("top").size(), 2u);
    EXPECT_EQ(run.answers_to("top")[1], (json{{"id", 2}, {"ok", true}, {"value", nullptr}}));
    // Deliveries run in the page once the emit step has started.
    std::size_t delivered = 0;
    bool emitted = false;
    for (const auto& fact : run.facts) {
      if (fact[0] == "step" && fact.size() > 1 && fact[1] == "4") emitted = true;
      if (emitted && fact[0] == "execute-script") ++delivered;
    }
    EXPECT_EQ(delivered, c.deliveries);
  }
}

TEST_F(StandInRun, DeniesPermissionRequests) {
  const auto run = play({local_top, "permission\tcasement://localhost/index.html\t2",
                              "permission\thttps://community.example.org/\t3", "close"});
  expect_clean_end(run);
  EXPECT_EQ(run.of("permission"),
            (std::vector<Fields>{{"permission", "casement://localhost/index.html", "2", "deny"},
                                 {"permission", "https://community.example.org/", "3", "deny"}}));
}

// Only the configured site's own origin may ask to show notifications: its request is left to
// the engine's own prompt, unless an answer kept in the application's data folder decides it.
TEST_F(StandInRun, LeavesOnlyTheSitesNotificationRequestsToThePersonOrTheirKeptAnswer) {
  // The product's identifier names its data folder, where the engine keeps its profile.
  const auto folder = casement::win32::user_data_folder(L"io.vintrel");
  ASSERT_TRUE(std::holds_alternative<std::wstring>(folder));
  const fs::path answers =
      casement::notification_answers_file(fs::path(std::get<std::wstring>(folder)).string());
  struct Case {
    const char* name;
    std::optional<casement::NotificationAnswer> kept;
    std::string site_state;
  };
  const Case cases[] = {{"not answered yet", std::nullopt, "default"},
                        {"allowed before", casement::NotificationAnswer::allow, "allow"},
                        {"blocked before", casement::NotificationAnswer::block, "deny"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(answers, ignored);
    if (c.kept)
      std::ofstream(answers, std::ios::binary) << casement::serialise_notification_answers(
          {{"https://community.example.org", *c.kept}});
    const auto run = play({local_top, "permission\thttps://community.example.org/\t4",
                           "permission\thttps://elsewhere.example/\t4",
                           "permission\tcasement://localhost/index.html\t4", "close"});
    fs::remove(answers, ignored);
    expect_clean_end(run);
    EXPECT_EQ(run.of("permission"),
              (std::vector<Fields>{
                  {"permission", "https://community.example.org/", "4", c.site_state},
                  {"permission", "https://elsewhere.example/", "4", "deny"},
                  {"permission", "casement://localhost/index.html", "4", "deny"}}));
  }
}

// No usable runtime: the program ends with 101 and the run-failure report, before any window.
TEST_F(StandInRun, EndsWith101WithoutAUsableRuntime) {
  struct Case {
    const char* name;
    std::optional<std::wstring> version;  // none: nothing registered
    std::string failure;
  };
  const Case cases[] = {
      {"nothing registered", std::nullopt,
       "WebView2 runtime not installed: no EBWebView value under HKEY_LOCAL_MACHINE or "
       "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\"
       "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
      {"too old", L"120.0.1500.10",
       "WebView2 runtime too old: found 120.0.1500.10 (build 1500), need build 3240 or newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unregister();
    if (c.version) install(*c.version);
    const auto run = play({"close"});
    EXPECT_EQ(run.status, 101u);
    EXPECT_NE(run.errors.find(run_failure + c.failure + "\n"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.facts.empty()) << "the engine was loaded";
  }
}

// A web view the engine will not make, or whose first load it refuses, ends the program as a
// runtime that cannot start does: status 101 and the run-failure report, without a page.
TEST_F(StandInRun, EndsWith101WhenTheFirstWebViewFails) {
  const struct {
    const char* name;
    std::string refusal;
    std::string failure;
  } cases[] = {
      {"the controller refused", "refuse\tcreate-controller\t80004005",
       "the engine refused to make its controller (HRESULT 0x80004005)"},
      {"the controller failed", "refuse\tcontroller\t80070005",
       "the engine failed to make its controller (HRESULT 0x80070005)"},
      {"no web view", "refuse\twebview\t8007139F",
       "the engine's controller gave no web view (HRESULT 0x8007139F)"},
      {"the first load refused", "refuse\tnavigate\t80070057",
       "the engine refused to load https://community.example.org/ (HRESULT 0x80070057)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = play({c.refusal, "close"});
    EXPECT_EQ(run.status, 101u) << run.errors;
    EXPECT_NE(run.errors.find(run_failure + "WebView2 web view not started: window \"main\": " +
                              c.failure + "\n"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(run.of("timeout").empty()) << "the program went on without its web view";
    EXPECT_TRUE(run.of("navigate").empty());
  }
}

// A page whose render process ended or hangs gives way to the shell's own error page for its
// address, whose "Try again" (the button's click, posted from the error page's document) loads
// the address once more; nothing loads it by itself. A frame's process or the GPU's leaves the
// page, and a retry from any other document does nothing.
TEST_F(StandInRun, ShowsTheErrorPageWhenThePagesProcessFails) {
  const std::string address = "casement://localhost/index.html";
  const Fields error_page{"navigate-to-string",
                         digest(casement::error_page_html(casement::FailureKind::crashed, address))};
  const std::string retry = "message\ttop\tabout:blank\tcasement-retry";
  const struct {
    const char* name;
    std::string failure;
    std::string retry;
    std::vector<Fields> shown;
    std::vector<Fields> loads;  // by the host, after the failure
  } cases[] = {
      {"the render process exited", "process-failed\t1", retry, {error_page}, {{"navigate", address}}},
      {"the render process hangs", "process-failed\t2", retry, {error_page}, {{"navigate", address}}},
      {"a frame's render process exited", "process-failed\t3", retry, {}, {}},
      {"the GPU process exited", "process-failed\t6", retry, {}, {}},
      {"a retry from the site", "process-failed\t1",
       "message\ttop\thttps://community.example.org/\tcasement-retry", {error_page}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = play({local_top, c.failure, "counts", c.retry, "counts", "close"});
    expect_clean_end(run);
    EXPECT_EQ(run.of("navigate-to-string"), c.shown);
    std::vector<Fields> loads;
    for (auto at = run.first("counts"); at < run.facts.size(); ++at)
      if (run.facts[at][0] == "navigate") loads.push_back(run.facts[at]);
    EXPECT_EQ(loads, c.loads);
  }
}

// The engine's browser process ends and closes the web view: the window makes one new view from
// the same environment, with every page script added before it loads the address the page had,
// and the page there calls, listens and is answered by its own origin's rights as before. A
// second end leaves the window without a page: nothing makes a third view.
TEST_F(StandInRun, MakesOneNewWebViewWhenTheBrowserProcessEnds) {
  const std::string version = "plugin:app|version";
  const auto run = play(
      {local_top, "message\ttop\t-\t" + call(1, version, json::object()), "browser-exited",
       "message\ttop\t-\t" + call(2, version, json::object()),
       "message\ttop\t-\t" + call(3, "plugin:event|listen", {{"event", "ping"}, {"handler", 7}}),
       "message\ttop\t-\t" + call(4, "plugin:event|emit", {{"event", "ping"}}),
       "browser-exited\tlast", "close"});
  expect_clean_end(run);
  const auto answers = run.answers_to("top");
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], answer(1, true, "0.1.0"));
  EXPECT_EQ(answers[1], answer(2, true, "0.1.0"));
  EXPECT_EQ(answers[2].value("ok", false), true) << answers[2];
  EXPECT_EQ(answers[3], (json{{"id", 4}, {"ok", true}, {"value", nullptr}}));
  ASSERT_EQ(run.of("browser-exited").size(), 2u);
  // What the program asked of the engine in each view's time.
  std::vector<std::vector<Fields>> views(3);
  std::size_t view = 0;
  for (const auto& fact : run.facts) {
    if (fact[0] == "browser-exited") ++view;
    else if ((fact[0] == "controller" && fact[1] != "close") || fact[0] == "script" ||
             fact[0] == "navigate")
      views[view].push_back(fact[0] == "script" ? Fields{"script", fact[2], fact[4]} : fact);
  }
  ASSERT_FALSE(views[0].empty());
  auto again = views[0];
  EXPECT_EQ(again.back(), (Fields{"navigate", "https://community.example.org/"}));
  again.back() = Fields{"navigate", "casement://localhost/index.html"};
  EXPECT_EQ(views[1], again) << "the new view is not made as the first was";
  EXPECT_EQ(views[2], std::vector<Fields>{}) << "a view was made after the second end";
  // The listener added in the new view hears the emit.
  std::size_t delivered = 0;
  bool emitted = false;
  for (const auto& fact : run.facts) {
    if (fact[0] == "step" && fact.size() > 1 && fact[1] == "6") emitted = true;
    if (fact[0] == "step" && fact.size() > 1 && fact[1] == "7") break;
    if (emitted && fact[0] == "execute-script") ++delivered;
  }
  EXPECT_EQ(delivered, 1u);
}

// The engine is told when the window moves, which it does not watch itself.
TEST_F(StandInRun, TellsTheEngineWhenTheWindowMoves) {
  const auto run = play({"move\t40\t30", "close"});
  expect_clean_end(run);
  bool moved = false, told = false;
  for (const auto& fact : run.facts) {
    if (fact[0] == "step") moved = fact[2].rfind("move", 0) == 0;
    if (moved && fact[0] == "parent-moved") told = true;
  }
  EXPECT_TRUE(told);
}

// Ten thousand calls, each answered, and no reference left on either side.
TEST_F(StandInRun, TenThousandCallsLeaveNoReferenceBehind) {
  const auto run = play({local_top, "counts",
                         "repeat\t10000\ttop\t-\t" + call(7, "greet", {{"name", "again"}}),
                         "counts", "close"});
  expect_clean_end(run);
  // As many objects and references after the calls as before them.
  const auto counts = run.of("counts");
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[1], counts[0]);
  const auto answers = run.answers_to("top");
  EXPECT_EQ(answers.size(), 10000u);
  const auto expected = answer(7, true, "Hello, again" + greeted);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), expected), 10000);
}

// The events the program delivered to the page's listener `handler` from the facts in
// [from, to): what each runCallback the host ran carries.
std::vector<json> deliveries(const Outcome& run, std::uint32_t handler, std::size_t from, std::size_t to) {
  const std::string start = "window.__CASEMENT__?.runCallback?.(" + std::to_string(handler) + ", ";
  std::vector<json> out;
  for (auto at = from; at < std::min(to, run.facts.size()); ++at) {
    const auto& fact = run.facts[at];
    if (fact[0] != "execute-script" || fact.size() < 3 || fact[2].rfind(start, 0) != 0) continue;
    const auto literal = fact[2].substr(start.size(), fact[2].size() - start.size() - 2);
    out.push_back(json::parse(json::parse(literal).get<std::string>()));
  }
  return out;
}

// The index of the fact that starts scenario step `number`, or the number of facts.
std::size_t step_at(const Outcome& run, std::size_t number) {
  for (std::size_t i = 0; i < run.facts.size(); ++i)
    if (run.facts[i][0] == "step" && run.facts[i].size() > 1 && run.facts[i][1] == std::to_string(number)) return i;
  return run.facts.size();
}

// While the page has the keyboard, the engine offers keys to the program before the page: a
// combination of the window's menu bar runs its entry, which reaches the page's `menu` listener,
// and the page does not get the key; any other key, a bound key with other modifiers among them,
// is left to the engine and the page.
TEST_F(StandInRun, MenuBarKeysWorkWhileThePageHasTheKeyboard) {
  const auto message = [](std::uint64_t id, const std::string& command, const json& args) {
    return "message\ttop\t-\t" + call(id, command, args);
  };
  const auto item = [](const char* id, const char* text, const char* keys) {
    return json{{"kind", "item"}, {"options", {{"id", id}, {"text", text}, {"accelerator", keys}}}};
  };
  std::vector<std::string> steps{
      local_top,
      message(1, "plugin:event|listen", {{"event", "menu"}, {"handler", 7}}),
      message(2, "plugin:menu|new", item("find", "Find", "Ctrl+K")),
      message(3, "plugin:menu|new", item("go", "Go", "Alt+G")),
      message(4, "plugin:menu|new",
              {{"kind", "submenu"}, {"options", {{"text", "Edit"}, {"items", {{1, "item"}, {2, "item"}}}}}}),
      message(5, "plugin:menu|new", {{"kind", "menu"}, {"options", {{"items", {{3, "submenu"}}}}}}),
      message(6, "plugin:menu|set_as_window_menu", {{"rid", 4}}),
  };
  const std::size_t first_key = steps.size() + 1;
  const struct {
    std::string step;
    std::string outcome;           // what became of the key
    std::vector<std::string> ran;  // the entries whose event reached the page
  } keys[] = {
      {"key\t0x4B\tctrl", "handled", {"find"}},
      {"key\t0x47\talt", "handled", {"go"}},
      {"key\t0x4A\tctrl", "page", {}},
      {"key\t0x4B\tctrl\tshift", "page", {}},
      {"key\t0x74", "page", {}},  // F5: the engine's own reload
  };
  for (const auto& key : keys) steps.push_back(key.step);
  steps.push_back("close");
  const auto run = play(steps);
  expect_clean_end(run);

  const auto answers = run.answers_to("top");
  ASSERT_EQ(answers.size(), 6u);
  const json listener = answers[0].at("value");
  // A new process numbers its resources from 1: the steps name them so.
  for (int made = 1; made <= 4; ++made) EXPECT_EQ(answers[made].at("value").at(0), made) << answers[made];
  EXPECT_EQ(answers[5], (json{{"id", 6}, {"ok", true}, {"value", nullptr}}));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(keys[i].step);
    const auto from = step_at(run, first_key + i), to = step_at(run, first_key + i + 1);
    std::vector<Fields> seen;
    for (auto at = from; at < to; ++at)
      if (run.facts[at][0] == "key") seen.push_back(run.facts[at]);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][2], "offered");
    EXPECT_EQ(seen[0][3], keys[i].outcome);
    std::vector<json> expected;
    for (const auto& id : keys[i].ran) expected.push_back({{"event", "menu"}, {"payload", id}, {"id", listener}});
    EXPECT_EQ(deliveries(run, 7, from, to), expected);
  }
}

// The user's download folder, as the program and the stand-in find it.
fs::path download_folder() {
  PWSTR folder = nullptr;
  fs::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &folder)))
    path = folder;
  CoTaskMemFree(folder);
  return path;
}

// For DialogAnswers: the dialog's owner window is closed instead of a button pressed.
constexpr int close_owner = -1;

// The program's top-level dialogs (the system's dialog class) as they appear while it runs, each
// answered once, in turn, with the next of `presses` (Cancel when none is left); their titles, in
// order.
struct DialogAnswers {
  std::vector<int> presses;
  std::vector<std::string> titles;

  void operator()(const PROCESS_INFORMATION& process) {
    struct Search {
      DWORD process;
      const std::set<HWND>& answered;
      HWND found = nullptr;
    };
    std::set<HWND> answered;
    // Looked for until the program ends; a dialog nobody answers leaves it to the stand-in's limit.
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
      Search search{process.dwProcessId, answered};
      EnumWindows(
          [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t type[32] = {};
            GetClassNameW(window, type, 32);
            if (owner != s.process || !IsWindowVisible(window) ||
                std::wstring(type) != L"#32770" || s.answered.count(window))
              return TRUE;
            s.found = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&search));
      if (!search.found) continue;
      answered.insert(search.found);
      wchar_t title[256] = {};
      GetWindowTextW(search.found, title, 256);
      titles.push_back(casement::win32::utf8(title));
      const int press = titles.size() <= presses.size() ? presses[titles.size() - 1] : IDCANCEL;
      if (press == close_owner) PostMessageW(GetWindow(search.found, GW_OWNER), WM_CLOSE, 0, 0);
      else PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
    }
  }
};

// A download asks where to save it only when the person's gesture asked for its address: one a
// page starts by itself is cancelled before anything is written, without a dialog, and the log
// says why. The save dialog offers the cleaned name in the download folder and asks before
// replacing a file there; cancelling it writes nothing, and its answer is where the engine saves.
TEST_F(StandInRun, SavesOnlyTheDownloadsThePersonAsksForWhereTheyChoose) {
  const std::string address = "casement://localhost/files/report";
  const fs::path offered = download_folder() / "report.pdf";  // the engine's ".report.pdf", cleaned
  const fs::path engine_default = download_folder() / ".report.pdf";
  const std::string kept = "a file of the person's";
  const Fields saved{"download-answer", address, "saved", offered.string(), "handled"};
  const Fields cancelled{"download-answer", address, "cancelled"};
  const struct {
    const char* name;
    std::string gesture;
    bool file_there;
    std::vector<int> presses;
    std::size_t dialogs;
    Fields answer;
  } cases[] = {
      {"started by the page", "-", false, {}, 0, cancelled},
      {"asked for, then cancelled", "user", false, {IDCANCEL}, 1, cancelled},
      {"asked for and saved", "user", false, {IDOK}, 1, saved},
      {"asked for over a file there, replaced", "user", true, {IDOK, IDYES}, 2, saved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(offered, ignored);
    fs::remove(engine_default, ignored);
    if (c.file_there) std::ofstream(offered, std::ios::binary) << kept;
    DialogAnswers dialogs{c.presses, {}};
    const auto run = play({local_top, "download\t" + address + "\t" + c.gesture + "\t.report.pdf",
                           "close"},
                          std::ref(dialogs));
    expect_clean_end(run);
    ASSERT_EQ(dialogs.titles.size(), c.dialogs) << testing::PrintToString(dialogs.titles);
    if (c.dialogs > 0) {
      EXPECT_EQ(dialogs.titles[0], "Save Download");
    }
    EXPECT_EQ(run.of("download-answer"), std::vector<Fields>{c.answer});
    EXPECT_FALSE(fs::exists(engine_default));
    const bool written = c.answer == saved;
    EXPECT_EQ(fs::exists(offered), written || c.file_there);
    if (written) {
      EXPECT_NE(read_file(offered), kept);
    }
    const bool logged = run.errors.find("casement: a download started by casement://localhost/"
                                        "index.html was refused: no user gesture asked for it\n") !=
                        std::string::npos;
    EXPECT_EQ(logged, c.dialogs == 0) << run.errors;
    fs::remove(offered, ignored);
  }
}

// The window closed while its save dialog is open: the download is cancelled, nothing is
// written, and the program ends cleanly.
TEST_F(StandInRun, CancelsTheDownloadWhenItsWindowClosesDuringTheDialog) {
  const std::string address = "casement://localhost/files/notes.txt";
  const fs::path offered = download_folder() / "notes.txt";
  std::error_code ignored;
  fs::remove(offered, ignored);
  DialogAnswers dialogs{{close_owner}, {}};
  const auto run = play({local_top, "download\t" + address + "\tuser"}, std::ref(dialogs));
  expect_clean_end(run);
  EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Save Download"});
  EXPECT_EQ(run.of("download-answer"), (std::vector<Fields>{{"download-answer", address, "cancelled"}}));
  EXPECT_FALSE(fs::exists(offered));
}

// The icons wine's own system tray shows (the window it makes when the display has no tray of
// its own): windows of their own there, which hear presses as the notification area does.
std::vector<HWND> wine_tray_icons() {
  std::vector<HWND> icons;
  const HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
  if (!tray) return icons;
  for (HWND icon = FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr); icon;
       icon = FindWindowExW(tray, icon, L"__winex11_tray_icon", nullptr))
    if (IsWindowVisible(icon)) icons.push_back(icon);
  return icons;
}

// A tray icon the page makes through the bridge shows in wine's system tray, and a click there
// reaches the page's `tray` listener as the left button's click on that icon.
TEST_F(StandInRun, TrayIconShowsInTheSystemTrayAndItsClickReachesThePage) {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "the notification area's icons are windows in wine's own tray only";
  ASSERT_TRUE(wine_tray_icons().empty());
  const auto message = [](std::uint64_t id, const std::string& command, const json& args) {
    return "message\ttop\t-\t" + call(id, command, args);
  };
  const std::vector<std::string> steps{
      local_top,
      message(1, "plugin:event|listen", {{"event", "tray"}, {"handler", 9}}),
      message(2, "plugin:image|new",
              {{"rgba", json(std::vector<int>(16, 255))}, {"width", 2}, {"height", 2}}),
      message(3, "plugin:tray|new", {{"options", {{"id", "status"}, {"icon", 1}, {"tooltip", "Vintrel"}}}}),
      "wait-script\twindow.__CASEMENT__?.runCallback?.(9, ",
      "close"};
  std::vector<HWND> shown;
  const auto run = play(steps, [&](const PROCESS_INFORMATION& process) {
    // Until the icon shows (or the program ends), then a click on it, as a person's.
    while (shown.empty() && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT)
      shown = wine_tray_icons();
    if (shown.empty()) return;
    PostMessageW(shown[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    PostMessageW(shown[0], WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
  });
  expect_clean_end(run);
  EXPECT_EQ(shown.size(), 1u) << "the tray showed no icon, or more than the page made";
  const auto answers = run.answers_to("top");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2], (json{{"id", 3}, {"ok", true}, {"value", {2, "status"}}}));
  const auto got = deliveries(run, 9, 0, run.facts.size());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].at("event"), "tray");
  EXPECT_EQ(got[0].at("id"), answers[0].at("value"));
  json press = got[0].at("payload");
  ASSERT_TRUE(press.at("position").at("x").is_number() && press.at("position").at("y").is_number()) << press;
  press.erase("position");
  EXPECT_EQ(press, (json{{"id", "status"}, {"rid", 2}, {"type", "Click"}, {"button", "Left"}}));
  // Closing the window took the icon away.
  EXPECT_TRUE(wine_tray_icons().empty());
}


// A certificate the engine cannot verify is always refused, never left to the engine's own page
// with its way on to the site: the navigation gives way to the shell's error page for its
// address, whose "Try again" loads it once more; a resource of the page is only cancelled. The
// log says why.
TEST_F(StandInRun, RefusesCertificateErrorsWithTheShellsOwnPage) {
  const std::string address = "https://community.example.org/account";
  const std::string retry = "message\ttop\tabout:blank\tcasement-retry";
  const struct {
    const char* name;
    std::string step;
    std::vector<Fields> shown;
    std::vector<Fields> loads;  // by the host, after the refusal
  } cases[] = {
      {"the page's navigation", "certificate-error\t" + address,
       {{"navigate-to-string",
         digest(casement::error_page_html(casement::FailureKind::insecure, address))}},
       {{"navigate", address}}},
      {"a resource of the page", "certificate-error\t" + address + "\tresource", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = play({local_top, c.step, "counts", retry, "close"});
    expect_clean_end(run);
    EXPECT_EQ(run.of("certificate-error"),
              (std::vector<Fields>{{"certificate-error", address, "cancelled"}}));
    EXPECT_EQ(run.of("navigate-to-string"), c.shown);
    std::vector<Fields> loads;
    for (auto at = run.first("counts"); at < run.facts.size(); ++at)
      if (run.facts[at][0] == "navigate") loads.push_back(run.facts[at]);
    EXPECT_EQ(loads, c.loads);
    EXPECT_NE(run.errors.find("casement: " + address +
                              " was not loaded: its certificate is not valid\n"),
              std::string::npos)
        << run.errors;
  }
}


// A record whose window asks for a background colour, a class of its own, no taskbar button and
// a dark title bar: the engine is given the colour before the first page loads, and the window is
// made from the entry's class, as a tool window.
TEST_F(StandInRun, WindowSettingsOfTheRecordReachTheWindowAndTheEngine) {
  program_ = "window_settings_host.exe";
  std::optional<LONG_PTR> extended;
  const auto run = play({"close"}, [&](const PROCESS_INFORMATION& process) {
    HWND window = nullptr;
    while (!window && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT)
      window = FindWindowW(L"vintrel-settings", L"Vintrel");
    if (window) extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
  });
  expect_clean_end(run);
  EXPECT_EQ(run.of("background"), (std::vector<Fields>{{"background", "32", "48", "64", "255"}}));
  EXPECT_LT(run.first("background"), run.first("navigate"));
  ASSERT_TRUE(extended.has_value()) << "no window of the entry's class";
  EXPECT_NE(*extended & WS_EX_TOOLWINDOW, 0);
}

// The product's Windows Installer package, installed into the prefix for this user as a person
// would: with msiexec, then started from its Start-menu shortcut against the stand-in, upgraded
// by a package of the next version (the same record and program, the generator given that
// version) and uninstalled. tests/win32/CMakeLists.txt builds both packages.
class StandInPackage : public StandInRun {
protected:
  void SetUp() override {
    StandInRun::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    remove_installed();  // what an earlier run that failed midway left
  }
  void TearDown() override {
    remove_installed();
    CoUninitialize();
    StandInRun::TearDown();
  }

  struct Install {
    DWORD status = 0;
    std::vector<std::wstring> messages;  // the texts of the windows it showed, in order
  };

  // Runs msiexec with `arguments`; with a user interface, what each of its windows says is kept
  // and the window answered with OK.
  static Install msiexec(const std::wstring& arguments) {
    std::wstring command = L"msiexec.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    Install result;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      ADD_FAILURE() << "cannot start msiexec (Windows error " << GetLastError() << ")";
      result.status = ~0u;
      return result;
    }
    struct Search {
      DWORD process;
      std::set<HWND> seen;
      std::vector<std::wstring>* messages;
    } search{process.dwProcessId, {}, &result.messages};
    const auto deadline = GetTickCount64() + 120000;
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
      if (GetTickCount64() > deadline) {
        ADD_FAILURE() << "msiexec did not end";
        TerminateProcess(process.hProcess, 1);
        break;
      }
      EnumWindows(
          [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.process || !IsWindowVisible(window) || !s.seen.insert(window).second)
              return TRUE;
            std::wstring text;
            EnumChildWindows(
                window,
                [](HWND child, LPARAM out) -> BOOL {
                  wchar_t buffer[1024] = {};
                  GetWindowTextW(child, buffer, 1024);
                  *reinterpret_cast<std::wstring*>(out) += std::wstring(buffer) + L"\n";
                  return TRUE;
                },
                reinterpret_cast<LPARAM>(&text));
            s.messages->push_back(text);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
  }

  static std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

  // One entry of the installed-apps list; its icon is the one Windows Installer keeps for the
  // product.
  struct Entry {
    std::wstring product_code, version, publisher, icon;
  };

  static std::wstring product_icon(const std::wstring& product_code) {
    wchar_t icon[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (MsiGetProductInfoW(product_code.c_str(), L"ProductIcon", icon, &size) != ERROR_SUCCESS)
      return {};
    return icon;
  }

  static std::wstring text_value(HKEY key, const std::wstring& subkey, const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD bytes = sizeof buffer;
    if (RegGetValueW(key, subkey.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
        ERROR_SUCCESS)
      return {};
    return buffer;
  }

  // The installed-apps entries named `name`, from both hives.
  static std::vector<Entry> entries(const std::wstring& name) {
    std::vector<Entry> out;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      HKEY list = nullptr;
      if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                        KEY_READ | KEY_WOW64_64KEY, &list) != ERROR_SUCCESS)
        continue;
      wchar_t code[256];
      for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(list, i, code, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
          break;
        if (text_value(list, code, L"DisplayName") == name)
          out.push_back({code, text_value(list, code, L"DisplayVersion"),
                         text_value(list, code, L"Publisher"), product_icon(code)});
      }
      RegCloseKey(list);
    }
    return out;
  }

  void remove_installed() const {
    for (const auto& entry : entries(name_)) msiexec(L"/x " + entry.product_code + L" /qn");
  }

  static fs::path known_folder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    fs::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) out = path;
    CoTaskMemFree(path);
    return out;
  }

  // The target of a shell link, as the shell reads it.
  static fs::path shortcut_target(const fs::path& link) {
    IShellLinkW* shell_link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = {};
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shell_link))) &&
        SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(link.c_str(), STGM_READ)))
      shell_link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    if (file) file->Release();
    if (shell_link) shell_link->Release();
    return target;
  }

  const casement::PackageInfo package_ = vintrel::generate_context().package;
  const std::wstring name_ = casement::win32::wide(package_.name);
  const std::wstring version_ = casement::win32::wide(casement::semver_text(package_.version));
  const fs::path package_file_ = beside_this_program(VINTREL_MSI).lexically_normal();
  const fs::path next_package_file_ = beside_this_program(VINTREL_NEXT_MSI).lexically_normal();
  const fs::path folder_ = known_folder(FOLDERID_LocalAppData) / L"Programs" / name_;
  const fs::path installed_ = folder_ / program;
  const fs::path shortcut_ = known_folder(FOLDERID_Programs) / (name_ + L".lnk");
};

// Without a registered runtime the package says what to install and where, and installs nothing.
TEST_F(StandInPackage, RefusesToInstallWithoutTheRuntimeAndSaysWhatToGet) {
  unregister();
  const auto install = msiexec(L"/i " + quoted(package_file_) + L" /qb");
  EXPECT_EQ(install.status, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
  std::wstring message;
  for (const auto& shown : install.messages) message += shown;
  EXPECT_NE(message.find(L"WebView2"), std::wstring::npos) << casement::win32::utf8(message);
  EXPECT_NE(message.find(L"https://developer.microsoft.com/microsoft-edge/webview2/"),
            std::wstring::npos)
      << casement::win32::utf8(message);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(entries(name_).empty());
}

// Installed quietly for this user: the program alone in the user's programs folder, one entry in
// the installed-apps list, a shortcut that starts it; it opens its window against the stand-in.
// The next version replaces it in place and an older one is refused; uninstalling takes the
// program and its shortcut and leaves the user's web data.
TEST_F(StandInPackage, InstallsStartsUpgradesAndUninstallsKeepingTheWebData) {
  ASSERT_EQ(msiexec(L"/i " + quoted(package_file_) + L" /qn").status, 0u);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{installed_});
  auto listed = entries(name_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].version, version_);
  EXPECT_EQ(listed[0].publisher, L"The " + name_ + L" developers");
  EXPECT_TRUE(fs::is_regular_file(listed[0].icon)) << casement::win32::utf8(listed[0].icon);

  const auto target = shortcut_target(shortcut_);
  ASSERT_FALSE(target.empty()) << "no shortcut at " << shortcut_.string();
  EXPECT_TRUE(fs::equivalent(target, installed_)) << target.string();
  program_ = target.string();
  const auto run = play({"window", "close"});
  expect_clean_end(run);
  EXPECT_EQ(run.of("window").front(), (Fields{"window", "title", package_.name}));

  // The web data folder the program made, with something of the user's in it.
  const auto web_data = known_folder(FOLDERID_LocalAppData) / casement::win32::wide(
      vintrel::generate_context().config.identifier);
  ASSERT_TRUE(fs::is_directory(web_data));
  const auto kept = web_data / L"kept-by-uninstall.txt";
  std::ofstream(kept) << "the user's";

  ASSERT_EQ(msiexec(L"/i " + quoted(next_package_file_) + L" /qn").status, 0u);
  listed = entries(name_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].version, casement::win32::wide(VINTREL_NEXT_VERSION));
  EXPECT_TRUE(fs::exists(installed_));
  EXPECT_EQ(msiexec(L"/i " + quoted(package_file_) + L" /qn").status,
            static_cast<DWORD>(ERROR_INSTALL_FAILURE));
  listed = entries(name_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].version, casement::win32::wide(VINTREL_NEXT_VERSION));

  ASSERT_EQ(msiexec(L"/x " + quoted(next_package_file_) + L" /qn").status, 0u);
  EXPECT_FALSE(fs::exists(installed_));
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_TRUE(entries(name_).empty());
  EXPECT_TRUE(fs::exists(kept));
  std::error_code ignored;
  fs::remove(kept, ignored);
}

}  // namespace
