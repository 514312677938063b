// Downloads on the real engine: whatever a page starts on its own is cancelled before anything is
// written; a click asks with the save dialog, and only the user's answer there writes a file.
// Every case runs in a throwaway home whose download folder holds a file each download would
// replace, and checks that home file by file.
#include "app_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using e2e::LoopbackServer;
using e2e::run_script;
using e2e::run_until;

constexpr char existing_name[] = "existing.txt";
constexpr char users_bytes[] = "the user's own file\n";
constexpr char site_bytes[] = "from the site\n";
constexpr char alone_marker[] = "CASEMENT_DOWNLOADS_ALONE";
// The site's bytes as a script makes them: a blob, and a data: address.
const std::string site_blob =
    "URL.createObjectURL(new Blob([" + nlohmann::json(site_bytes).dump() + "]))";
const std::string site_data_url =
    "'data:text/plain,' + encodeURIComponent(" + nlohmann::json(site_bytes).dump() + ")";

// ---- the throwaway home ---------------------------------------------------------------------

// GLib reads HOME and the user directories once per process, so this must run before GTK does.
// `ours` says whether GLib took them; if something read them earlier, the environment is put back
// and each case runs alone in a child process instead.
class Home {
public:
  Home();
  ~Home() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  fs::path root, home, downloads;
  bool ours = false;
};

Home::Home() {
  // A session bus started for the display from here would keep this home for every later
  // process there, and its services would write into it after it is gone: reach the bus first.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    g_object_unref(bus);
  char* made = g_dir_make_tmp("casement-downloads-XXXXXX", nullptr);
  root = made;
  g_free(made);
  home = root / "home";
  downloads = home / "Downloads";
  for (const char* dir : {"config", "data"}) fs::create_directories(root / dir);
  std::ofstream(root / "config" / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
  // The cache stays where it was: the engine's processes write theirs there after this one ends,
  // and services started for the whole display keep their sockets there (the accessibility
  // bus, which every later web process's sandbox mounts).
  const char* cache = g_getenv("XDG_CACHE_HOME");
  const char* user_home = g_getenv("HOME");
  const fs::path user_cache = cache && *cache ? fs::path(cache)
                                              : fs::path(user_home ? user_home : "/") / ".cache";
  const std::map<std::string, fs::path> dirs = {{"HOME", home},
                                                {"XDG_CONFIG_HOME", root / "config"},
                                                {"XDG_DATA_HOME", root / "data"},
                                                {"XDG_CACHE_HOME", user_cache}};
  std::map<std::string, std::optional<std::string>> before;
  for (const auto& [name, path] : dirs) {
    const char* value = g_getenv(name.c_str());
    before[name] = value ? std::optional<std::string>(value) : std::nullopt;
    g_setenv(name.c_str(), path.c_str(), TRUE);
  }
  // The in-process dialog, which the test can answer, rather than a portal's; the dialog's
  // settings in memory, rather than in the user's.
  g_unsetenv("GTK_USE_PORTAL");
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  const char* read = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  ours = g_get_home_dir() == home && read && read == downloads;
  if (ours) return;
  for (const auto& [name, value] : before) {
    if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
    else g_unsetenv(name.c_str());
  }
}

const Home& throwaway_home() {
  static const Home made;
  return made;
}

// The files a download could land in: those directly in the home, and everything in its download
// folder (folders as "<folder>"). Other folders are left out: the desktop's services keep theirs
// there (the session bus's address, say).
std::map<std::string, std::string> contents(const fs::path& home) {
  std::map<std::string, std::string> found;
  const auto read = [&](const fs::directory_entry& entry) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    found[fs::relative(entry.path(), home).string()] = bytes.str();
  };
  for (const auto& entry : fs::directory_iterator(home))
    if (!entry.is_directory()) read(entry);
  const fs::path downloads = home / "Downloads";
  if (!fs::exists(downloads)) return found;
  found["Downloads"] = "<folder>";
  for (const auto& entry : fs::recursive_directory_iterator(downloads)) {
    if (entry.is_directory()) found[fs::relative(entry.path(), home).string()] = "<folder>";
    else read(entry);
  }
  return found;
}

const std::map<std::string, std::string> untouched = {{"Downloads", "<folder>"},
                                                      {"Downloads/existing.txt", users_bytes}};

// Runs one case in a child process of this test program, where GLib reads the throwaway home.
void run_alone(const std::string& test) {
  const std::string filter = "--gtest_filter=" + test;
  const char* argv[] = {"/proc/self/exe", filter.c_str(), nullptr};
  char** env = g_environ_setenv(g_get_environ(), alone_marker, "1", TRUE);
  char* out = nullptr;
  char* err = nullptr;
  int status = 0;
  GError* error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, const_cast<char**>(argv), env, G_SPAWN_DEFAULT, nullptr,
                                    nullptr, &out, &err, &status, &error);
  g_strfreev(env);
  const std::string output =
      error ? error->message : std::string(out ? out : "") + (err ? err : "");
  g_free(out);
  g_free(err);
  if (error) g_error_free(error);
  ASSERT_TRUE(spawned) << output;
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// ---- what the engine and the dialogs do ------------------------------------------------------

// Every download any web context starts while it lives, seen before the shell's handler runs.
class DownloadWatch {
public:
  struct Download {
    bool finished = false;
    std::optional<int> failure;  // the WebKitDownloadError code
  };

  DownloadWatch()
      : signal_(g_signal_lookup("download-started", WEBKIT_TYPE_WEB_CONTEXT)),
        hook_(g_signal_add_emission_hook(signal_, 0, &DownloadWatch::started, this, nullptr)) {}
  ~DownloadWatch() {
    g_signal_remove_emission_hook(signal_, hook_);
    for (auto& d : downloads_) g_signal_handlers_disconnect_by_data(d.object.get(), d.record.get());
  }

  std::size_t count() const { return downloads_.size(); }
  const Download& operator[](std::size_t i) const { return *downloads_.at(i).record; }
  bool all_finished(std::size_t count) const {
    if (downloads_.size() < count) return false;
    for (const auto& d : downloads_)
      if (!d.record->finished) return false;
    return true;
  }

private:
  struct Seen {
    std::unique_ptr<WebKitDownload, decltype(&g_object_unref)> object;
    std::unique_ptr<Download> record;
  };

  static gboolean started(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto& self = *static_cast<DownloadWatch*>(data);
    auto* download = WEBKIT_DOWNLOAD(g_value_get_object(&values[1]));
    auto record = std::make_unique<Download>();
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer d) {
      static_cast<Download*>(d)->failure = error->code;
    }), record.get());
    g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer d) {
      static_cast<Download*>(d)->finished = true;
    }), record.get());
    self.downloads_.push_back(
        {{WEBKIT_DOWNLOAD(g_object_ref(download)), &g_object_unref}, std::move(record)});
    return TRUE;
  }

  guint signal_;
  gulong hook_;
  std::vector<Seen> downloads_;
};

// The save dialogs on screen: GtkFileChooserNative shows an in-process GtkFileChooserDialog when
// no portal is used.
std::vector<GtkWidget*> save_dialogs() {
  std::vector<GtkWidget*> found;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found.push_back(GTK_WIDGET(w->data));
  g_list_free(windows);
  return found;
}

std::string current_folder(GtkWidget* dialog) {
  char* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
  std::string text = folder ? folder : "";
  g_free(folder);
  return text;
}

// The save dialog once it has loaded its folder (it answers nothing before).
GtkWidget* wait_for_save_dialog() {
  run_until([] { return !save_dialogs().empty() && !current_folder(save_dialogs().front()).empty(); });
  const auto dialogs = save_dialogs();
  return dialogs.empty() ? nullptr : dialogs.front();
}

// Answers the chooser's overwrite question when it comes. The chooser asks from inside a
// callback, in a main loop of its own, so the answer is given from there.
class OverwriteAnswer {
public:
  explicit OverwriteAnswer(GtkResponseType response)
      : response_(response),
        signal_(g_signal_lookup("map", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(signal_, 0, &OverwriteAnswer::mapped, this, nullptr)) {}
  ~OverwriteAnswer() {
    g_signal_remove_emission_hook(signal_, hook_);
    if (pending_) g_source_remove(pending_);
  }
  const std::optional<std::string>& question() const { return question_; }
  bool answered() const { return answered_; }

private:
  static gboolean mapped(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto& self = *static_cast<OverwriteAnswer*>(data);
    auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(widget) || self.question_) return TRUE;
    char* text = nullptr;
    g_object_get(widget, "text", &text, nullptr);
    self.question_ = text ? text : "";
    g_free(text);
    self.pending_ = g_idle_add(&OverwriteAnswer::answer, &self);
    return TRUE;
  }

  static gboolean answer(gpointer data) {
    auto& self = *static_cast<OverwriteAnswer*>(data);
    self.pending_ = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        gtk_dialog_response(GTK_DIALOG(w->data), self.response_);
    g_list_free(windows);
    self.answered_ = true;
    return G_SOURCE_REMOVE;
  }

  GtkResponseType response_;
  guint signal_;
  gulong hook_;
  guint pending_ = 0;
  std::optional<std::string> question_;
  bool answered_ = false;
};

// ---- the cases ------------------------------------------------------------------------------

LoopbackServer::Response attachment(const std::string& file_name) {
  return {.status = 200,
          .content_type = "text/plain",
          .body = site_bytes,
          .headers = {{"Content-Disposition", "attachment; filename=\"" + file_name + "\""}}};
}

// A page whose one link fills the view, so that the harness's click lands on it.
constexpr char link_page[] =
    "<!doctype html><body style='margin: 0'>"
    "<a id='link' href='/attachment' style='display: block; width: 100vw; height: 100vh'>save</a>";

class Downloads : public e2e::AppTest {
protected:
  // The home comes first: opening the display makes GLib read the user's directories.
  void SetUp() override {
    if (!throwaway_home().ours) {
      ASSERT_EQ(g_getenv(alone_marker), nullptr) << "GLib read the user's directories before the test";
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      run_alone(std::string(info->test_suite_name()) + "." + info->name());
      GTEST_SKIP() << "ran alone in a child process: GLib had read this one's directories already";
    }
    e2e::AppTest::SetUp();
  }

  void SetUpWithDisplay() override {
    home_ = throwaway_home().home;
    ASSERT_NO_FATAL_FAILURE(reset_home());

    site_.respond("/attachment", attachment(existing_name));
    site_.respond("/nameless", attachment(".."));
    site_.respond("/redirect", {.status = 302, .headers = {{"Location", site_.url("/attachment")}}});
    site_.page("/", link_page);
    ASSERT_TRUE(start());
  }

  // Only the user's own file in the download folder.
  void reset_home() {
    fs::remove_all(home_);
    fs::create_directories(throwaway_home().downloads);
    std::ofstream(throwaway_home().downloads / existing_name, std::ios::binary) << users_bytes;
    ASSERT_EQ(contents(home_), untouched);
  }

  // Clicks the page's link after pointing it at `href` (with `download` set, when given).
  void click_link(const std::string& href, const std::optional<std::string>& download = {}) {
    ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
    const std::string point =
        "const link = document.getElementById('link'); link.href = " + href + ";" +
        (download ? "link.download = '" + *download + "';" : "") + "return true;";
    ASSERT_TRUE(run_script(webview_, point).ok);
    ASSERT_TRUE(e2e::click(webview_));
  }

  fs::path home_;
};

// Script-started: the engine counts a script run through its API as a gesture, so each page
// starts its download from its own script as it loads.
TEST_F(Downloads, PagesCannotDownloadWithoutAGesture) {
  const std::string click_anchor =
      "<!doctype html><body><script>const a = document.createElement('a'); a.download = "
      "'existing.txt'; a.href = %s; document.body.append(a); a.click();</script>";
  const auto anchor_page = [&](const std::string& href) {
    std::string page = click_anchor;
    return page.replace(page.find("%s"), 2, href);
  };
  const struct {
    const char* name;
    std::string page;
  } cases[] = {
      {"<a download> of a blob", anchor_page(site_blob)},
      {"<a download> of a data: address", anchor_page(site_data_url)},
      {"<a download> over HTTP", anchor_page("'/attachment'")},
      {"hidden iframe answering with an attachment",
       "<!doctype html><body><iframe hidden src='/attachment'></iframe>"},
      {"hidden iframe redirected to an attachment",
       "<!doctype html><body><iframe hidden src='/redirect'></iframe>"},
      {"the page sending itself to an attachment",
       "<!doctype html><body><script>location.href = '/attachment';</script>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(reset_home());
    const std::string path = "/page-" + std::to_string(n++);
    site_.page(path, c.page);
    DownloadWatch watch;
    webkit_web_view_load_uri(webview_, site_.url(path).c_str());
    ASSERT_TRUE(run_until([&] { return watch.all_finished(1); })) << "no download settled";
    EXPECT_EQ(watch[0].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    EXPECT_TRUE(save_dialogs().empty());
    EXPECT_EQ(contents(home_), untouched);
  }
}

TEST_F(Downloads, AClickAsksWithTheSaveDialogAndCancellingWritesNothing) {
  const struct {
    const char* href;
    const char* suggested;
  } cases[] = {
      {"'/attachment'", existing_name},
      // The engine cleans separators, leading dots and control characters itself, and leaves
      // nothing of "..": the dialog still offers a name.
      {"'/nameless'", "download"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.href);
    DownloadWatch watch;
    ASSERT_NO_FATAL_FAILURE(click_link(c.href));
    GtkWidget* dialog = wait_for_save_dialog();
    ASSERT_TRUE(dialog) << "no save dialog";
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
    char* name = gtk_file_chooser_get_current_name(chooser);
    EXPECT_STREQ(name, c.suggested);
    g_free(name);
    EXPECT_EQ(current_folder(dialog), throwaway_home().downloads.string());
    EXPECT_EQ(contents(home_), untouched) << "written before the user answered";

    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(run_until([&] { return watch.all_finished(1); }));
    EXPECT_EQ(watch[0].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    EXPECT_EQ(contents(home_), untouched);
  }
}

// The two ways the engine writes a file: from the network (HTTP) and from the page's memory (blob).
const struct Source {
  const char* name;
  std::string href;
  std::optional<std::string> download;
} sources[] = {
    {"HTTP attachment", "'/attachment'", std::nullopt},
    {"blob", site_blob, existing_name},
};

TEST_F(Downloads, AcceptingANewNameWritesThatFileOnly) {
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    ASSERT_NO_FATAL_FAILURE(reset_home());
    const std::string fresh = std::string("fresh ") + source.name + ".txt";
    DownloadWatch watch;
    ASSERT_NO_FATAL_FAILURE(click_link(source.href, source.download));
    GtkWidget* dialog = wait_for_save_dialog();
    ASSERT_TRUE(dialog) << "no save dialog";
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), fresh.c_str());
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(run_until([&] { return watch.all_finished(1); }));
    EXPECT_EQ(watch[0].failure, std::nullopt);
    auto expected = untouched;
    expected["Downloads/" + fresh] = site_bytes;
    EXPECT_EQ(contents(home_), expected);
  }
}

TEST_F(Downloads, AnExistingFileIsReplacedOnlyOnceTheUserConfirms) {
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    ASSERT_NO_FATAL_FAILURE(reset_home());
    {
      // Refused: the chooser stays open, and cancelling it leaves the file as it was.
      DownloadWatch watch;
      ASSERT_NO_FATAL_FAILURE(click_link(source.href, source.download));
      GtkWidget* dialog = wait_for_save_dialog();
      ASSERT_TRUE(dialog) << "no save dialog";
      OverwriteAnswer answer(GTK_RESPONSE_CANCEL);
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
      ASSERT_TRUE(run_until([&] { return answer.answered(); })) << "no overwrite confirmation";
      EXPECT_NE(answer.question()->find(existing_name), std::string::npos) << *answer.question();
      ASSERT_EQ(save_dialogs(), std::vector<GtkWidget*>{dialog});
      EXPECT_EQ(watch.count(), 1u);
      EXPECT_FALSE(watch[0].finished);
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      ASSERT_TRUE(run_until([&] { return watch.all_finished(1); }));
      EXPECT_EQ(watch[0].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
      EXPECT_EQ(contents(home_), untouched);
    }
    {
      // Confirmed: the site's bytes replace the file.
      DownloadWatch watch;
      ASSERT_NO_FATAL_FAILURE(click_link(source.href, source.download));
      GtkWidget* dialog = wait_for_save_dialog();
      ASSERT_TRUE(dialog) << "no save dialog";
      OverwriteAnswer answer(GTK_RESPONSE_ACCEPT);
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
      ASSERT_TRUE(run_until([&] { return watch.all_finished(1); }));
      EXPECT_TRUE(answer.question().has_value()) << "no overwrite confirmation";
      EXPECT_EQ(watch[0].failure, std::nullopt);
      auto replaced = untouched;
      replaced["Downloads/existing.txt"] = site_bytes;
      EXPECT_EQ(contents(home_), replaced);
    }
  }
}

// A click's permission is used once, and goes with a navigation that did not become a download:
// frames the click asked for, answered with nothing, cannot be asked for again later by the page
// on its own and be answered as attachments.
TEST_F(Downloads, AGesturesPermissionCannotBeKeptForLater) {
  for (const char* frame : {"/later-0", "/later-1"}) site_.respond(frame, {.status = 204});
  site_.respond("/phase", {.content_type = "text/plain", .body = "wait"});
  // Everything the page does, it sets up as it loads, with no gesture of anyone's.
  site_.page("/later", R"(<!doctype html><body style="margin: 0">
    <a id="link" href="#" style="display: block; width: 100vw; height: 100vh">frames</a>
    <script>
    const frames = () => {
      for (const i of [0, 1]) {
        const frame = document.createElement('iframe');
        frame.hidden = true;
        frame.src = '/later-' + i;
        document.body.append(frame);
      }
    };
    document.getElementById('link').addEventListener('click', (event) => {
      event.preventDefault();
      frames();
    });
    const poll = setInterval(async () => {
      const answer = await fetch('/phase', { cache: 'no-store' });
      if (await answer.text() !== 'go') return;
      clearInterval(poll);
      frames();
    }, 20);
    </script>)");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/later")));
  const auto asked = [&](const std::string& path) {
    return std::count(site_.requests().begin(), site_.requests().end(), path);
  };
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(run_until([&] { return asked("/later-0") == 1 && asked("/later-1") == 1; }));

  for (const char* frame : {"/later-0", "/later-1"}) site_.respond(frame, attachment(existing_name));
  DownloadWatch watch;
  site_.respond("/phase", {.content_type = "text/plain", .body = "go"});
  ASSERT_TRUE(run_until([&] { return watch.all_finished(2) || !save_dialogs().empty(); }))
      << watch.count() << " downloads";
  EXPECT_TRUE(save_dialogs().empty()) << "the page's own frames asked where to save";
  for (std::size_t i = 0; i < watch.count(); ++i)
    EXPECT_EQ(watch[i].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  for (GtkWidget* dialog : save_dialogs()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(run_until([&] { return watch.all_finished(2); }));
  EXPECT_EQ(contents(home_), untouched);
}

// Choosing the context menu's download entry is the person's request: it asks where to save.
TEST_F(Downloads, TheContextMenusDownloadEntryAsksWithTheSaveDialog) {
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  DownloadWatch watch;
  ASSERT_TRUE(e2e::press_button(webview_, 3));  // in the middle of the view, over the link
  GtkWidget* item = e2e::context_menu_item(webview_, "Download Linked File");
  ASSERT_TRUE(item) << "no such entry in the context menu";
  ASSERT_TRUE(e2e::click_widget(item));
  GtkWidget* dialog = wait_for_save_dialog();
  ASSERT_TRUE(dialog) << "no save dialog";
  char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  EXPECT_STREQ(name, existing_name);
  g_free(name);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(run_until([&] { return watch.all_finished(1); }));
  EXPECT_EQ(watch[0].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  EXPECT_EQ(contents(home_), untouched);
}

TEST_F(Downloads, ADownloadWhileTheDialogIsOpenIsRefused) {
  // One click, two downloads: the link's own (a blob) and a frame's the page adds as it is clicked.
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(run_script(webview_, R"JS(
    const link = document.getElementById('link');
    link.download = 'first.txt';
    link.href = URL.createObjectURL(new Blob(['first\n']));
    link.addEventListener('click', () => {
      const frame = document.createElement('iframe');
      frame.hidden = true;
      frame.src = '/attachment';
      document.body.append(frame);
    });
    return true;)JS").ok);
  DownloadWatch watch;
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(run_until([&] {
    return watch.count() == 2 && (watch[0].finished || watch[1].finished) && !save_dialogs().empty();
  })) << watch.count() << " downloads, " << save_dialogs().size() << " dialogs";
  const std::size_t refused = watch[0].finished ? 0 : 1;
  EXPECT_EQ(watch[refused].failure, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  EXPECT_FALSE(watch[1 - refused].finished);
  ASSERT_EQ(save_dialogs().size(), 1u);

  gtk_dialog_response(GTK_DIALOG(save_dialogs().front()), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(run_until([&] { return watch.all_finished(2); }));
  EXPECT_EQ(contents(home_), untouched);
}

}  // namespace
