// The shell's own error page and the history keys on the real engine: a site that cannot be
// reached and a web process that ended show the shell's page, which names the address, gets no
// command rights and retries only when asked; Alt+Left/Right, the mouse's side buttons, F5 and
// Ctrl+R work from real input even on a page that tries to swallow them.
#include "app_fixture.hpp"

#include "lib.hpp"

#include <error_pages.hpp>

#include "navigation/error_page.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace casement {
void PrintTo(FailureKind kind, std::ostream* out) { *out << '"' << failure_words(kind).title << '"'; }
}  // namespace casement

namespace {

using casement::FailureKind;
using e2e::run_script;
using nlohmann::json;

const std::string local_page = "casement://localhost/";

// A remote page that tries to keep every key and button press to itself, and notes in its
// session storage, which outlives its reloads, each key and button press it sees.
const char* swallowing_site = R"(<!doctype html>
<body style="height: 100vh; margin: 0"><p id="site">remote</p>
<script>
  const seen = JSON.parse(sessionStorage.getItem("seen") ?? "[]");
  for (const type of ["keydown", "keyup", "keypress", "mousedown", "mouseup", "auxclick", "click"])
    addEventListener(type, (event) => {
      if (type === "keydown") seen.push(event.key);
      if (type === "mousedown") seen.push("button " + event.button);
      sessionStorage.setItem("seen", JSON.stringify(seen));
      event.preventDefault();
      event.stopImmediatePropagation();
    }, true);
</script>)";

// Sees the view's loads, so a test can wait for the next one to commit and finish.
class Loads {
public:
  explicit Loads(WebKitWebView* webview)
      : webview_(webview),
        handler_(g_signal_connect(webview, "load-changed", G_CALLBACK(&Loads::changed), this)) {}
  ~Loads() { g_signal_handler_disconnect(webview_, handler_); }
  Loads(const Loads&) = delete;
  Loads& operator=(const Loads&) = delete;

  // Forgets the loads seen so far: the next wait is for one that commits after this.
  void expect() { committed_ = finished_ = false; }
  // Until a load has committed and finished, with the view at `address`.
  bool wait(const std::string& address) {
    return e2e::run_until([&] {
      const char* uri = webkit_web_view_get_uri(webview_);
      return finished_ && uri && uri == address;
    });
  }

private:
  static void changed(WebKitWebView*, WebKitLoadEvent event, Loads* self) {
    if (event == WEBKIT_LOAD_COMMITTED) self->committed_ = true;
    if (event == WEBKIT_LOAD_FINISHED && self->committed_) self->finished_ = true;
  }
  WebKitWebView* webview_;
  gulong handler_;
  bool committed_ = false;
  bool finished_ = false;
};

// What the view shows, as far as these tests tell pages apart.
json shown(WebKitWebView* webview) {
  const auto result = run_script(webview, R"JS(return {
      title: document.querySelector("h1")?.textContent ?? null,
      address: document.getElementById("casement-address")?.textContent ?? null,
      origin: self.origin,
      site: document.getElementById("site") !== null,
    };)JS");
  return result.ok ? json::parse(result.json) : json(result.error);
}

json error_page(FailureKind kind, const std::string& address) {
  return {{"title", std::string(casement::failure_words(kind).title)},
          {"address", address},
          {"origin", "null"},
          {"site", false}};
}

json site_page(const std::string& origin) {
  return {{"title", nullptr}, {"address", nullptr}, {"origin", origin}, {"site", true}};
}

std::string origin_of(const std::string& address) {
  return address.substr(0, address.find('/', address.find("//") + 2));
}

// A command the policy grants local pages only.
std::string version_call(WebKitWebView* webview) {
  const auto result = run_script(webview, R"JS(
    try { return await window.__CASEMENT__.invoke("plugin:app|version", {}); }
    catch (reason) { return "refused: " + reason; })JS");
  return result.ok ? json::parse(result.json).get<std::string>() : result.error;
}
const std::string refused_version = "refused: Command plugin:app|version not allowed by ACL";

// A real click in the middle of the page's "Try again" button.
bool click_try_again(WebKitWebView* webview) {
  const auto where = run_script(webview, R"JS(
    const box = document.getElementById("casement-retry").getBoundingClientRect();
    return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];)JS");
  if (!where.ok) return false;
  const auto point = json::parse(where.json);
  return e2e::click_at(webview, point[0].get<int>(), point[1].get<int>());
}

class ErrorPage : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    ASSERT_TRUE(start());
    ASSERT_TRUE(e2e::load(webview_, local_page));
  }
};

TEST_F(ErrorPage, ASiteThatCannotBeReachedShowsTheShellsPage) {
  GTlsCertificate* certificate = e2e::self_signed_certificate();
  ASSERT_TRUE(certificate);
  e2e::LoopbackServer untrusted(certificate);
  g_object_unref(certificate);
  untrusted.page("/", "<!doctype html><p id=site>untrusted</p>");
  e2e::LoopbackServer closed;
  closed.close();
  const struct {
    const char* what;
    std::string address;
    FailureKind kind;
  } cases[] = {
      {"a closed port", closed.url("/"), FailureKind::refused},
      {"a name under .invalid", "http://vintrel-site.invalid/", FailureKind::name_not_found},
      {"an untrusted certificate", untrusted.url("/"), FailureKind::insecure},
  };
  Loads loads(webview_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loads.expect();
    webkit_web_view_load_uri(webview_, c.address.c_str());
    ASSERT_TRUE(loads.wait(c.address));
    EXPECT_EQ(shown(webview_), error_page(c.kind, c.address));
    EXPECT_EQ(version_call(webview_), refused_version);

    // The page took the failed load's place in the history: Back leads to the page before.
    loads.expect();
    webkit_web_view_go_back(webview_);
    ASSERT_TRUE(loads.wait(local_page));
    EXPECT_EQ(version_call(webview_), "0.1.0");
  }
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(ErrorPage, TryAgainF5AndCtrlRRetryAndTheSiteShowsOnceItAnswers) {
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><p id=site>up</p>");
  const auto address = site.url("/");
  site.close();
  Loads loads(webview_);
  loads.expect();
  webkit_web_view_load_uri(webview_, address.c_str());
  ASSERT_TRUE(loads.wait(address));
  EXPECT_EQ(shown(webview_), error_page(FailureKind::refused, address));

  // The site answers again, yet nothing is asked of it until the user says so.
  ASSERT_TRUE(site.reopen());
  EXPECT_EQ(shown(webview_), error_page(FailureKind::refused, address));
  EXPECT_TRUE(site.requests().empty());
  loads.expect();
  ASSERT_TRUE(click_try_again(webview_));
  ASSERT_TRUE(loads.wait(address));
  EXPECT_EQ(shown(webview_), site_page(origin_of(address)));
  EXPECT_EQ(site.requests(), std::vector<std::string>{"/"});

  // F5 on the site while it is down shows the page; F5 there retries and fails again; Ctrl+R
  // once the site is back shows it.
  site.close();
  for (const char* press : {"F5 on the site", "F5 on the error page"}) {
    SCOPED_TRACE(press);
    loads.expect();
    ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_F5));
    ASSERT_TRUE(loads.wait(address));
    EXPECT_EQ(shown(webview_), error_page(FailureKind::refused, address));
  }
  ASSERT_TRUE(site.reopen());
  loads.expect();
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_r, {GDK_KEY_Control_L}));
  ASSERT_TRUE(loads.wait(address));
  EXPECT_EQ(shown(webview_), site_page(origin_of(address)));
  EXPECT_EQ(site.requests().size(), 2u);
}

// Kills every web process of this test: the view's own is one of them.
bool kill_web_processes() {
  const auto pids = e2e::web_processes();
  for (int pid : pids) kill(pid, SIGKILL);
  return !pids.empty();
}

TEST_F(ErrorPage, AnEndedWebProcessShowsThePageAndTryAgainBringsThePageBack) {
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><p id=site>remote</p>");
  const auto address = site.url("/");
  ASSERT_TRUE(e2e::load(webview_, address));
  const struct {
    const char* what;
    std::function<bool()> end;
    FailureKind kind;
  } cases[] = {
      {"terminated", [&] { webkit_web_view_terminate_web_process(webview_); return true; }, FailureKind::ended},
      {"killed", kill_web_processes, FailureKind::crashed},
  };
  Loads loads(webview_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loads.expect();
    ASSERT_TRUE(c.end());
    ASSERT_TRUE(loads.wait(address));
    EXPECT_EQ(shown(webview_), error_page(c.kind, address));
    EXPECT_EQ(version_call(webview_), refused_version);

    // It stands in for the page that ended: the history is as it was, the page before it first.
    auto* history = webkit_web_view_get_back_forward_list(webview_);
    auto* before = webkit_back_forward_list_get_back_item(history);
    ASSERT_TRUE(before);
    EXPECT_EQ(webkit_back_forward_list_item_get_uri(before), local_page);
    EXPECT_FALSE(webkit_web_view_can_go_forward(webview_));

    const auto requests = site.requests().size();
    loads.expect();
    ASSERT_TRUE(click_try_again(webview_));
    ASSERT_TRUE(loads.wait(address));
    EXPECT_EQ(shown(webview_), site_page(origin_of(address)));
    EXPECT_EQ(site.requests().size(), requests + 1);
  }
}

TEST_F(ErrorPage, StandingInForALocalPageItGetsNoCommandRights) {
  ASSERT_EQ(version_call(webview_), "0.1.0");
  Loads loads(webview_);
  loads.expect();
  webkit_web_view_terminate_web_process(webview_);
  ASSERT_TRUE(loads.wait(local_page));
  EXPECT_EQ(shown(webview_), error_page(FailureKind::ended, local_page));
  EXPECT_EQ(version_call(webview_), refused_version);

  loads.expect();
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_F5));
  ASSERT_TRUE(loads.wait(local_page));
  EXPECT_EQ(version_call(webview_), "0.1.0");
}

TEST_F(ErrorPage, AVeryLongAddressIsShortenedAndTheWordsStayInView) {
  e2e::LoopbackServer closed;
  closed.close();
  const auto address = closed.url("/" + std::string(5000, 'x') + "/end");
  Loads loads(webview_);
  loads.expect();
  webkit_web_view_load_uri(webview_, address.c_str());
  ASSERT_TRUE(loads.wait(address));
  const auto seen = run_script(webview_, R"JS(
    const inView = (element) => {
      const box = element.getBoundingClientRect();
      return box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
    };
    const shown = document.getElementById("casement-address");
    return {
      title: inView(document.querySelector("h1")),
      explanation: inView(document.querySelector("h1 + p")),
      tryAgain: inView(document.getElementById("casement-retry")),
      shown: shown.textContent,
      whole: shown.closest("[title]")?.title ?? null,
    };)JS");
  ASSERT_TRUE(seen.ok) << seen.error;
  const auto page = json::parse(seen.json);
  EXPECT_EQ(page["title"], true);
  EXPECT_EQ(page["explanation"], true);
  EXPECT_EQ(page["tryAgain"], true);
  // Where the person was going shows whole; the address itself is whole in the tooltip.
  const auto shown = page["shown"].get<std::string>();
  EXPECT_EQ(shown.rfind(origin_of(address) + "/xxx", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 7), "xxx/end");
  EXPECT_LT(shown.size(), 200u);
  EXPECT_TRUE(page["whole"] == address) << "the tooltip: " << page["whole"].dump().substr(0, 100);
}

// The relative luminance of a computed CSS colour "rgb(r, g, b)".
double luminance(const std::string& css) {
  int r = 0;
  int g = 0;
  int b = 0;
  if (std::sscanf(css.c_str(), "\"rgb(%d, %d, %d)\"", &r, &g, &b) != 3) return -1;
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

TEST_F(ErrorPage, FollowsTheSystemsLightOrDarkSchemeLive) {
  e2e::LoopbackServer closed;
  closed.close();
  Loads loads(webview_);
  loads.expect();
  webkit_web_view_load_uri(webview_, closed.url("/").c_str());
  ASSERT_TRUE(loads.wait(closed.url("/")));

  GtkSettings* settings = gtk_settings_get_default();
  gboolean was_dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &was_dark, nullptr);
  for (bool dark : {false, true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
    // The preference reaches the page a little later: wait for the scheme to match it.
    const auto wait = std::string("const scheme = matchMedia('(prefers-color-scheme: dark)');"
                                  "if (scheme.matches !== ") + (dark ? "true" : "false") + ")"
                      "  await new Promise((done) => scheme.addEventListener('change', done, {once: true}));";
    const auto back = run_script(webview_, wait + "return getComputedStyle(document.body).backgroundColor;");
    const auto text = run_script(webview_, "return getComputedStyle(document.body).color;");
    ASSERT_TRUE(back.ok && text.ok) << back.error << text.error;
    EXPECT_GE(luminance(back.json), 0);
    EXPECT_EQ(luminance(back.json) < 0.3, dark) << back.json;
    EXPECT_EQ(luminance(text.json) > 0.7, dark) << text.json;
  }
  g_object_set(settings, "gtk-application-prefer-dark-theme", was_dark, nullptr);
}

TEST_F(ErrorPage, HistoryKeysAndButtonsWorkOnAPageThatSwallowsThem) {
  e2e::LoopbackServer site;
  site.page("/", swallowing_site);
  const auto address = site.url("/");
  ASSERT_TRUE(e2e::load(webview_, address));
  const struct {
    const char* what;
    std::function<bool()> press;
    std::string lands_on;
    bool reloads;
  } steps[] = {
      {"Alt+Left", [&] { return e2e::press_key(webview_, GDK_KEY_Left, {GDK_KEY_Alt_L}); }, local_page, false},
      {"Alt+Right", [&] { return e2e::press_key(webview_, GDK_KEY_Right, {GDK_KEY_Alt_L}); }, address, false},
      {"back button", [&] { return e2e::press_button(webview_, 8); }, local_page, false},
      {"forward button", [&] { return e2e::press_button(webview_, 9); }, address, false},
      {"Back key", [&] { return e2e::press_key(webview_, GDK_KEY_Back); }, local_page, false},
      {"Forward key", [&] { return e2e::press_key(webview_, GDK_KEY_Forward); }, address, false},
      {"Reload key", [&] { return e2e::press_key(webview_, GDK_KEY_Reload); }, address, true},
      {"F5", [&] { return e2e::press_key(webview_, GDK_KEY_F5); }, address, true},
      {"Ctrl+R", [&] { return e2e::press_key(webview_, GDK_KEY_r, {GDK_KEY_Control_L}); }, address, true},
  };
  Loads loads(webview_);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const auto requests = site.requests().size();
    loads.expect();
    ASSERT_TRUE(step.press());
    ASSERT_TRUE(loads.wait(step.lands_on));
    if (step.reloads) {
      EXPECT_EQ(site.requests().size(), requests + 1);
    }
  }

  // Other keys stay the page's: it sees a plain R and Left, and nothing loads. Of the presses
  // above it saw only the modifiers held while on it, never the keys or buttons the shell took.
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_r));
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Left));
  const auto seen = run_script(webview_, R"JS(
    const seen = () => JSON.parse(sessionStorage.getItem("seen") ?? "[]");
    while (!seen().includes("ArrowLeft")) await new Promise((done) => setTimeout(done, 10));
    return seen();)JS");
  ASSERT_TRUE(seen.ok) << seen.error;
  EXPECT_EQ(json::parse(seen.json), json::array({"Alt", "Control", "r", "ArrowLeft"}));
  EXPECT_FALSE(webkit_web_view_is_loading(webview_));
  EXPECT_EQ(webkit_web_view_get_uri(webview_), address);
}

// ---- the engine's facts, as the page's kinds ------------------------------------------------

TEST(ErrorPageKinds, EngineFailuresMapToThePagesKindsAndCancellationsToNone) {
  const struct {
    const char* what;
    GQuark domain;
    int code;
    std::optional<FailureKind> kind;
  } cases[] = {
      {"a new navigation", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
      {"a cancelled connection", G_IO_ERROR, G_IO_ERROR_CANCELLED, std::nullopt},
      {"a refused navigation or a download", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
      {"media handed to a plug-in", WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, std::nullopt},
      {"a plug-in that failed", WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_CANNOT_LOAD_PLUGIN, std::nullopt},
      {"a download's error", WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, std::nullopt},
      {"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, FailureKind::refused},
      {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, FailureKind::timed_out},
      {"no route to the network", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, FailureKind::no_network},
      {"no route to the host", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, FailureKind::unreachable},
      {"a dropped connection", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, FailureKind::unreachable},
      {"a host GIO cannot find", G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, FailureKind::name_not_found},
      {"a name nobody has", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, FailureKind::name_not_found},
      {"no name service", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, FailureKind::no_network},
      {"a bad certificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, FailureKind::insecure},
      {"a failed handshake", G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, FailureKind::insecure},
      {"a transport failure", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, FailureKind::unreachable},
      {"an unknown scheme", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, FailureKind::not_loaded},
      {"a restricted port", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT,
       FailureKind::not_loaded},
      {"an unknown domain", g_quark_from_static_string("somewhere-else"), 1, FailureKind::not_loaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(casement::gtk::load_failure_kind(c.domain, c.code), c.kind);
  }
  EXPECT_EQ(casement::gtk::termination_kind(WEBKIT_WEB_PROCESS_CRASHED), FailureKind::crashed);
  EXPECT_EQ(casement::gtk::termination_kind(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT), FailureKind::out_of_memory);
  EXPECT_EQ(casement::gtk::termination_kind(WEBKIT_WEB_PROCESS_TERMINATED_BY_API), FailureKind::ended);
}

}  // namespace
