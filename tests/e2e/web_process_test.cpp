// Pages as untrusted content on the real engine: their process runs in the engine's sandbox with
// the bridge still answering, the powerful features they ask for are refused, and a site whose
// certificate fails verification is never shown nor able to call the shell.
#include "app_fixture.hpp"

#include "lib.hpp"

#include <sandbox.hpp>

#include "navigation/error_page.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::run_script;
namespace fs = std::filesystem;

const char* greet_script = "return await window.__CASEMENT__.invoke('greet', {name: 'Ada'});";
const char* greeting = R"("Hello, Ada! You've been greeted from C++!")";

using WebProcess = e2e::AppTest;

// ---- the sandbox ----------------------------------------------------------------------------

std::string namespace_of(int pid, const char* kind) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/" + kind, error).string();
}

// Whether `path` exists in the file system process `pid` sees.
bool sees(int pid, const fs::path& path) {
  std::error_code error;
  return fs::exists("/proc/" + std::to_string(pid) + "/root" + path.string(), error);
}

TEST_F(WebProcess, RunsSandboxedAndTheBridgeStillAnswers) {
  // The shell's own probe: where it finds no sandbox, pages run without one (and the shell says
  // so) rather than the program ending.
  if (const auto reason = casement::gtk::sandbox_unavailable(casement::gtk::engine_bwrap))
    GTEST_SKIP() << "web pages run without the sandbox here: " << *reason;
  site_.page("/", e2e::remote_page);
  const auto before = e2e::web_processes();
  ASSERT_TRUE(start());
  const fs::path test_binary = fs::read_symlink("/proc/self/exe");
  const fs::path extension = test_binary.parent_path() / "casement-extension/libcasement-extension.so";

  for (const std::string& url : {std::string("casement://localhost/"), site_.url("/")}) {
    SCOPED_TRACE(url);
    ASSERT_TRUE(e2e::load(webview_, url));
    auto result = run_script(webview_, greet_script);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.json, greeting);

    int checked = 0;
    for (int pid : e2e::web_processes()) {
      if (before.count(pid)) continue;  // left over from an earlier test
      if (namespace_of(pid, "mnt").empty()) continue;  // already gone
      SCOPED_TRACE("web process " + std::to_string(pid));
      for (const char* kind : {"mnt", "pid", "net"})
        EXPECT_NE(namespace_of(pid, kind), namespace_of(getpid(), kind)) << kind;
      EXPECT_TRUE(sees(pid, extension));
      EXPECT_FALSE(sees(pid, test_binary));
      ++checked;
    }
    EXPECT_GT(checked, 0) << "no web process of this test was found";
  }
}

// Stand-ins for bubblewrap: one that fails as it does where namespaces are not allowed, and one
// that cannot be run at all.
struct FakeBwraps {
  fs::path directory = fs::temp_directory_path() / ("casement-bwrap-" + std::to_string(getpid()));
  FakeBwraps() {
    fs::create_directories(directory);
    write("refuses", "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n", 0755);
    write("not-executable", "", 0644);
  }
  ~FakeBwraps() { fs::remove_all(directory); }
  void write(const char* name, const char* text, unsigned mode) {
    std::ofstream(directory / name) << text;
    fs::permissions(directory / name, fs::perms(mode));
  }
  std::string path(const char* name) const { return (directory / name).string(); }
};

TEST(SandboxProbe, TellsWhyBubblewrapCannotSandbox) {
  FakeBwraps fakes;
  const struct {
    std::string bwrap;
    std::optional<std::string> reason;  // a part of the reason, or none where the sandbox works
  } cases[] = {
      {"/bin/true", std::nullopt},  // one that makes its sandbox; the real one is probed above
      {fakes.path("missing"), "is not installed"},
      {fakes.path("refuses"), "cannot make a sandbox here: bwrap: No permissions to create new namespace"},
      {"/bin/false", "cannot make a sandbox here"},
      {fakes.path("not-executable"), "cannot run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bwrap);
    const auto reason = casement::gtk::sandbox_unavailable(c.bwrap);
    ASSERT_EQ(reason.has_value(), c.reason.has_value()) << reason.value_or("");
    if (reason) {
      EXPECT_NE(reason->find(*c.reason), std::string::npos) << *reason;
    }
  }
}

// ---- permissions ----------------------------------------------------------------------------

// The permission requests raised on any web view while it lives, by type.
class SeenRequests {
public:
  SeenRequests()
      : signal_(g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(signal_, 0, &SeenRequests::record, this, nullptr)) {}
  ~SeenRequests() { g_signal_remove_emission_hook(signal_, hook_); }
  const std::set<std::string>& types() const { return types_; }

private:
  static gboolean record(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto& self = *static_cast<SeenRequests*>(data);
    self.types_.insert(G_OBJECT_TYPE_NAME(g_value_get_object(&values[1])));
    return TRUE;
  }
  guint signal_;
  gulong hook_;
  std::set<std::string> types_;
};

// Runs `ask` (an expression yielding a promise) on the user's next click; `window.asked` settles
// with its outcome.
std::string on_click(const std::string& ask) {
  return "window.asked = new Promise((resolve) => document.addEventListener('click', () => {"
         "  (" + ask + ").then(resolve, (error) => resolve('threw ' + error.name)); }, { once: true }));"
         "return true;";
}

// Each feature as a page asks for it on a click, what the page then sees, and the request the
// engine raises on the way. Pointer lock is what the engine grants when nobody answers; the query
// comes last, after the page has been refused, when an unanswered one still says "prompt".
const struct {
  const char* feature;
  const char* ask;
  const char* outcome;  // as JSON
  const char* request;  // the request's type, where one is raised
} asks[] = {
    {"notifications", "Notification.requestPermission()", R"("denied")",
     "WebKitNotificationPermissionRequest"},
    {"geolocation", R"JS(new Promise((done) => navigator.geolocation.getCurrentPosition(
        () => done("position"), (error) => done(error.code === error.PERMISSION_DENIED
                                                ? "permission denied" : error.message))))JS",
     R"("permission denied")", "WebKitGeolocationPermissionRequest"},
    {"camera and microphone", R"JS(navigator.mediaDevices.getUserMedia({ video: true, audio: true })
        .then(() => "stream", (error) => error.name))JS",
     R"("NotAllowedError")", "WebKitUserMediaPermissionRequest"},
    {"pointer lock", R"JS(new Promise((done) => {
        document.addEventListener("pointerlockchange",
            () => done(document.pointerLockElement ? "locked" : "unlocked"), { once: true });
        document.addEventListener("pointerlockerror", () => done("refused"), { once: true });
        document.body.requestPointerLock(); }))JS",
     R"("refused")", "WebKitPointerLockPermissionRequest"},
    {"permission states", R"JS(Promise.all(["geolocation", "notifications", "camera", "microphone"]
        .map((name) => navigator.permissions.query({ name }).then((s) => name + " " + s.state))))JS",
     R"(["geolocation denied","notifications denied","camera denied","microphone denied"])",
     nullptr},
};

TEST_F(WebProcess, PagesAreRefusedEveryPowerfulFeature) {
  site_.page("/", "<!doctype html><body style='height: 100vh'><p>remote</p>");
  ASSERT_TRUE(start());
  // Stand-in camera and microphone, so that asking for them reaches a decision.
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(webview_), TRUE);
  for (const std::string& url : {std::string("casement://localhost/"), site_.url("/")}) {
    SCOPED_TRACE(url);
    ASSERT_TRUE(e2e::load(webview_, url));
    for (const auto& a : asks) {
      SCOPED_TRACE(a.feature);
      SeenRequests seen;
      ASSERT_TRUE(run_script(webview_, on_click(a.ask)).ok);
      ASSERT_TRUE(e2e::click(webview_));
      auto result = run_script(webview_, "return await window.asked;");
      ASSERT_TRUE(result.ok) << result.error;
      EXPECT_EQ(result.json, a.outcome);
      if (a.request) {
        EXPECT_TRUE(seen.types().count(a.request)) << "no " << a.request;
      }
    }
  }
}

// ---- certificates ---------------------------------------------------------------------------

// The warnings logged (without a domain, as the shell logs) while it lives.
class LoggedWarnings {
public:
  LoggedWarnings()
      : handler_(g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, &LoggedWarnings::record, this)) {}
  ~LoggedWarnings() { g_log_remove_handler(nullptr, handler_); }
  const std::vector<std::string>& lines() const { return lines_; }

private:
  static void record(const char*, GLogLevelFlags, const char* message, gpointer data) {
    static_cast<LoggedWarnings*>(data)->lines_.emplace_back(message);
  }
  guint handler_;
  std::vector<std::string> lines_;
};

TEST_F(WebProcess, ASiteWithAnUntrustedCertificateIsNeitherShownNorHeard) {
  GTlsCertificate* certificate = e2e::self_signed_certificate();
  ASSERT_TRUE(certificate);
  e2e::LoopbackServer site(certificate);
  g_object_unref(certificate);
  site.page("/", "<!doctype html><p id=marker>untrusted</p>"
                 "<script>window.__CASEMENT__.invoke('greet', {name: 'untrusted'});</script>");
  int calls = 0;
  auto app = e2e::start_app([&](casement::CommandRequest request) {
    ++calls;
    return vintrel::command_table(std::move(request));
  });
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(e2e::load(webview, "casement://localhost/"));

  struct Failure {
    std::string uri;
    GTlsCertificateFlags errors{};
    bool error_page_committed = false;
    bool finished = false;
    bool cancelled = false;  // by the engine, before the certificate was seen
  } failure;
  const gulong on_tls = g_signal_connect(
      webview, "load-failed-with-tls-errors",
      G_CALLBACK(+[](WebKitWebView*, const char* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                     Failure* failure) {
        failure->uri = uri;
        failure->errors = errors;
        return FALSE;
      }),
      &failure);
  // The shell's error page loads after the failure: wait for it to finish. The failed load
  // reports finished too, before the error page commits, so count a finish only after that.
  const gulong on_load = g_signal_connect(
      webview, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, Failure* failure) {
        if (failure->uri.empty()) return;
        if (event == WEBKIT_LOAD_COMMITTED) failure->error_page_committed = true;
        if (event == WEBKIT_LOAD_FINISHED && failure->error_page_committed) failure->finished = true;
      }),
      &failure);
  // Now and then the engine cancels a cross-site load as it moves it to another web process,
  // before any certificate is seen; the load is then asked for again.
  const gulong on_cancel = g_signal_connect(
      webview, "load-failed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char*, GError* error, Failure* failure) {
        if (failure->uri.empty() && g_error_matches(error, WEBKIT_NETWORK_ERROR,
                                                    WEBKIT_NETWORK_ERROR_CANCELLED))
          failure->cancelled = true;
        return FALSE;
      }),
      &failure);
  LoggedWarnings warnings;
  bool failed = false;
  for (int attempt = 0; attempt < 3 && !failed; ++attempt) {
    failure.cancelled = false;
    webkit_web_view_load_uri(webview, site.url("/").c_str());
    failed = e2e::run_until([&] {
      return failure.finished || (failure.cancelled && !webkit_web_view_is_loading(webview));
    }) && failure.finished;
  }
  g_signal_handler_disconnect(webview, on_tls);
  g_signal_handler_disconnect(webview, on_load);
  g_signal_handler_disconnect(webview, on_cancel);
  ASSERT_TRUE(failed) << "the load did not fail on the certificate";
  EXPECT_EQ(failure.uri, site.url("/"));
  EXPECT_TRUE(failure.errors & G_TLS_CERTIFICATE_UNKNOWN_CA) << failure.errors;
  EXPECT_TRUE(std::any_of(warnings.lines().begin(), warnings.lines().end(), [&](const std::string& line) {
    return line.find(site.url("/") + " was not loaded") != std::string::npos;
  })) << "the failure was not logged";

  // The shell's page shows in its place and names it; nothing of the site shows, and a request
  // from a trusted page to it fails the same way.
  auto shown = run_script(webview, "return [document.querySelector('h1')?.textContent,"
                                   "  document.getElementById('casement-address')?.textContent,"
                                   "  document.getElementById('marker')];");
  ASSERT_TRUE(shown.ok) << shown.error;
  EXPECT_EQ(nlohmann::json::parse(shown.json),
            nlohmann::json::array({std::string(casement::failure_words(casement::FailureKind::insecure).title),
                                   site.url("/"), nullptr}));
  ASSERT_TRUE(e2e::load(webview, "casement://localhost/"));
  auto fetched = run_script(webview, "return await fetch('" + site.url("/") +
                                         "').then(() => 'fetched', (error) => error.name);");
  ASSERT_TRUE(fetched.ok) << fetched.error;
  EXPECT_EQ(fetched.json, R"("TypeError")");

  // The handshake failed before any request: the site was never asked for its page.
  EXPECT_TRUE(site.requests().empty()) << site.requests().front();
  EXPECT_EQ(calls, 0);
}

}  // namespace
