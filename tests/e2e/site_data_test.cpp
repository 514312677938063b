// What a site stores stays across the program's end, in the application's data folder: its
// cookies and local storage survive a restart in this process and a real process end, and an
// incognito window keeps nothing.
#include "app_fixture.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace vintrel_e2e {
casement::AppContext generate_context();
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// The site signs the person in with a cookie of its answer.
e2e::LoopbackServer::Response signing_in(std::string body) {
  return {.body = std::move(body),
          .headers = {{"Set-Cookie", "session=signed-in; Max-Age=86400; Path=/"}}};
}

// What the page itself stores, the last thing it does before its window closes.
constexpr char store[] = R"JS(
  localStorage.setItem("draft", "kept");
  document.cookie = "late=1; Max-Age=86400; Path=/";)JS";
constexpr char read[] =
    R"JS(return {cookie: document.cookie, draft: localStorage.getItem("draft")};)JS";

// Whether `stored` (the page's cookies and draft, as `read` gives them) holds everything stored.
void expect_all_kept(const json& stored) {
  const auto cookie = stored.at("cookie").get<std::string>();
  EXPECT_NE(cookie.find("session=signed-in"), std::string::npos) << stored;
  EXPECT_NE(cookie.find("late=1"), std::string::npos) << stored;
  EXPECT_EQ(stored.at("draft"), "kept") << stored;
}

class SiteData : public e2e::AppTest {
protected:
  // The app's own identifier: a folder of this test's, made fresh.
  static constexpr char identifier[] = "io.vintrel.site-data-test";

  void SetUpWithDisplay() override {
    site_.respond("/", signing_in(e2e::remote_page));
    forget_everything();
  }
  void TearDown() override {
    app_.reset();
    forget_everything();
  }

  static fs::path data_folder() { return fs::path(g_get_user_data_dir()) / identifier; }
  static void forget_everything() {
    fs::remove_all(data_folder());
    fs::remove_all(fs::path(g_get_user_cache_dir()) / identifier);
  }

  // Starts the app with `main` on the site, in an incognito window or not.
  bool start_on_site(bool incognito) {
    auto context = vintrel_e2e::generate_context();
    context.config.identifier = identifier;
    for (auto& window : context.config.app.windows)
      if (window.label == "main") window.incognito = incognito;
    casement::Builder builder;
    builder.launcher(std::make_unique<e2e::RecordingLauncher>(
        std::make_shared<std::vector<std::string>>()));
    app_ = e2e::start_app(std::move(builder), std::move(context));
    webview_ = app_ ? app_->window("main")->webview : nullptr;
    return webview_ && e2e::load(webview_, site_.url("/"));
  }

  // The page's cookies and draft.
  json stored() {
    const auto result = e2e::run_script(webview_, read);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json) : json();
  }

  // The person closes the window; the app ends as the program does when its last window closes.
  void end() {
    gtk_window_close(app_->window("main")->window);
    EXPECT_TRUE(e2e::run_until([&] { return app_->windows().empty(); }));
    app_.reset();
    webview_ = nullptr;
  }
};

TEST_F(SiteData, CookiesAndLocalStorageSurviveARestart) {
  ASSERT_TRUE(start_on_site(false));
  ASSERT_TRUE(e2e::run_script(webview_, store).ok);
  end();
  // In the engine's SQLite store, in the application's data folder.
  EXPECT_TRUE(fs::is_regular_file(data_folder() / "cookies.sqlite"));

  // The site's answer no longer signs in: the cookie is the one kept.
  site_.respond("/", {.body = e2e::remote_page});
  ASSERT_TRUE(start_on_site(false));
  expect_all_kept(stored());
}

TEST_F(SiteData, AnIncognitoWindowKeepsNothing) {
  ASSERT_TRUE(start_on_site(true));
  ASSERT_TRUE(e2e::run_script(webview_, store).ok);
  // Stored while it runs: what goes below is what its end took away.
  expect_all_kept(stored());
  end();
  EXPECT_FALSE(fs::exists(data_folder()));

  const json nothing{{"cookie", ""}, {"draft", nullptr}};
  site_.respond("/", {.body = e2e::remote_page});
  for (const bool incognito : {true, false}) {
    ASSERT_TRUE(start_on_site(incognito));
    EXPECT_EQ(stored(), nothing) << "incognito " << incognito;
    end();
  }
}

// The site's page as the child process has it: it says what it found, stores, and calls `done`.
constexpr char reporting_page[] = R"(<!doctype html><p>site</p><script>
  addEventListener("load", async () => {
    const found = {cookie: document.cookie, draft: localStorage.getItem("draft")};
    localStorage.setItem("draft", "kept");
    document.cookie = "late=1; Max-Age=86400; Path=/";
    await window.__CASEMENT__.invoke("done", found);
  });
</script>)";

struct ChildRun {
  int status = -1;
  std::string out;
};

// Runs the site host on `url` with its XDG folders under `home`, to its end.
std::optional<ChildRun> run_site_host(const std::string& url, const fs::path& home) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (home / "data").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (home / "cache").c_str(), TRUE);
  const fs::path host = fs::read_symlink("/proc/self/exe").parent_path() / "e2e_site_host";
  GError* error = nullptr;
  GSubprocess* child =
      g_subprocess_launcher_spawn(launcher, &error, host.c_str(), url.c_str(), nullptr);
  g_object_unref(launcher);
  if (!child) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return std::nullopt;
  }
  struct Wait {
    bool done = false;
    std::string out;
  } wait;
  g_subprocess_communicate_utf8_async(
      child, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& wait = *static_cast<Wait*>(data);
        char* out = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr,
                                                 nullptr))
          wait.out = out ? out : "";
        g_free(out);
        wait.done = true;
      },
      &wait);
  const bool ended = e2e::run_until([&] { return wait.done; }, 60s);
  if (!ended) {
    g_subprocess_force_exit(child);
    e2e::run_until([&] { return wait.done; });
  }
  ChildRun run{g_subprocess_get_if_exited(child) ? g_subprocess_get_exit_status(child) : -1,
               std::move(wait.out)};
  g_object_unref(child);
  if (!ended) {
    ADD_FAILURE() << "the site host did not end";
    return std::nullopt;
  }
  return run;
}

// The program's own end (the last window closed, the loop's end, exit) loses nothing.
TEST_F(SiteData, CookiesAndLocalStorageSurviveTheProcessEnd) {
  site_.respond("/", signing_in(reporting_page));
  gchar* made = g_dir_make_tmp("casement-site-data-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const fs::path home = made;
  g_free(made);

  const auto first = run_site_host(site_.url("/"), home);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 0);
  const bool in_data_folder = fs::is_regular_file(home / "data/io.vintrel/cookies.sqlite");
  site_.respond("/", {.body = reporting_page});
  const auto second = run_site_host(site_.url("/"), home);
  fs::remove_all(home);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 0);
  EXPECT_TRUE(in_data_folder);

  // The first found no draft; the second everything the first stored.
  const json before = json::parse(first->out, nullptr, false);
  ASSERT_TRUE(before.is_object()) << first->out;
  EXPECT_EQ(before.at("draft"), nullptr) << first->out;
  const json after = json::parse(second->out, nullptr, false);
  ASSERT_TRUE(after.is_object()) << second->out;
  expect_all_kept(after);
}

}  // namespace
