// Where a user's clicks go on the real engine: links and pop-ups of the remote site open in the
// system's handlers only after a real click, mail and other schemes never replace the page, the
// opener's link script stays out of pages that may not open links, and no other site can frame
// the local front end.
#include "app_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

using e2e::run_script;
using nlohmann::json;

// Two links, each filling one half of the page, and a marker that a new document would lose.
std::string two_links(const std::string& left, const std::string& right, const std::string& target = "") {
  return "<!doctype html><style>html,body{margin:0;height:100%}a{position:fixed;top:0;bottom:0;width:50%}"
         "</style><a href=\"" + left + "\" target=\"" + target + "\" style=\"left:0\">left</a>"
         "<a href=\"" + right + "\" style=\"right:0\">right</a><script>window.marker = 'kept'</script>";
}

class Navigation : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    casement::Builder builder;
    builder.plugin(casement::opener::init({.intercept_links = true},
                                          std::make_unique<e2e::RecordingLauncher>(links_)));
    builder.launcher(std::make_unique<e2e::RecordingLauncher>(handed_));
    ASSERT_TRUE(start({}, std::move(builder)));
  }

  // The page is the one the test loaded: nothing replaced it.
  void expect_page_kept(const std::string& url) {
    EXPECT_EQ(run_script(webview_, "return [location.href, window.marker];").json,
              json::array({url, "kept"}).dump());
  }

  bool wait_for_handed(std::size_t count) {
    return e2e::run_until([&] { return handed_->size() >= count; });
  }

  std::shared_ptr<std::vector<std::string>> links_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<std::string>> handed_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(Navigation, ARemoteSitesNewWindowLinksAndMailOpenInTheSystemAfterARealClick) {
  site_.page("/", two_links("https://other.example/blank", "mailto:someone@example.org", "_blank"));
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.25, 0.5));
  ASSERT_TRUE(wait_for_handed(1));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
  ASSERT_TRUE(wait_for_handed(2));
  EXPECT_EQ(*handed_, (std::vector<std::string>{"https://other.example/blank", "mailto:someone@example.org"}));
  EXPECT_TRUE(links_->empty()) << "the opener's link script must not run on the remote site";
  expect_page_kept(site_.url("/"));
}

TEST_F(Navigation, OtherSchemesNeitherLoadNorLaunch) {
  // Each decision is taken in the order of the clicks: once the mail link arrives, the first
  // click has been decided.
  for (const char* address : {"zoommtg://join?confno=1", "file:///etc/passwd"}) {
    SCOPED_TRACE(address);
    handed_->clear();
    site_.page("/", two_links(address, "mailto:someone@example.org"));
    ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
    ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.25, 0.5));
    ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
    ASSERT_TRUE(wait_for_handed(1));
    EXPECT_EQ(*handed_, std::vector<std::string>{"mailto:someone@example.org"});
    expect_page_kept(site_.url("/"));
  }
}

TEST_F(Navigation, PopUpsOpenOnlyFromTheUsersClick) {
  // The page's own script opens a pop-up while it loads, with no user: refused, as any pop-up.
  // Then the user's click opens the sign-in page. (Scripts the tests run count as the user's.)
  site_.page("/", "<!doctype html><style>html,body{margin:0;height:100%}</style><script>"
                  "window.marker = 'kept';"
                  "window.unasked = window.open('https://ads.example/');"
                  "addEventListener('click', () => { window.opened = window.open('https://accounts.example/sign-in'); });"
                  "</script>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  EXPECT_EQ(run_script(webview_, "return window.unasked === null;").json, "true");
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(wait_for_handed(1));
  EXPECT_EQ(*handed_, std::vector<std::string>{"https://accounts.example/sign-in"});
  expect_page_kept(site_.url("/"));
}

// A pop-up blocker's rule: one click, one launch (the first pop-up it asked for), however many
// pop-ups, mail and telephone links and frames its handler adds.
TEST_F(Navigation, OneClickLaunchesOneAddressHoweverManyThePageAsksFor) {
  site_.page("/", R"(<!doctype html><style>html,body{margin:0;height:100%}
    button,a{position:fixed;top:0;bottom:0;width:50%}</style>
    <button id="spam" style="left:0">spam</button>
    <a href="mailto:second@example.org" style="right:0">mail</a>
    <script>
    window.marker = 'kept';
    document.getElementById('spam').addEventListener('click', () => {
      for (let i = 0; i < 50; ++i) window.open('https://ads.example/' + i);
      for (let i = 0; i < 20; ++i) {
        const a = document.createElement('a');
        a.href = 'tel:+1555010' + i;
        a.click();
      }
      for (let i = 0; i < 20; ++i) {
        const frame = document.createElement('iframe');
        frame.src = 'mailto:spam' + i + '@example.org';
        document.body.append(frame);
      }
      document.title = 'asked';
    });
    </script>)");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.25, 0.5));
  ASSERT_TRUE(e2e::run_until([&] {
    const char* title = webkit_web_view_get_title(webview_);
    return title && std::string_view(title) == "asked";
  }));
  // The next click's link comes after every request of the first click has been decided.
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
  ASSERT_TRUE(wait_for_handed(2));
  EXPECT_EQ(*handed_, (std::vector<std::string>{"https://ads.example/0", "mailto:second@example.org"}));
  expect_page_kept(site_.url("/"));
}

// The system's browser would get the bare address, as a GET without the form's fields.
TEST_F(Navigation, AFormPostToANewWindowIsRefused) {
  site_.page("/", R"(<!doctype html><style>html,body{margin:0;height:100%}
    button,a{position:fixed;top:0;bottom:0;width:50%}</style>
    <form method="post" action="https://other.example/submit" target="_blank">
      <input type="hidden" name="secret" value="kept-here"><button style="left:0">send</button>
    </form>
    <a href="mailto:after@example.org" style="right:0">mail</a>
    <script>window.marker = 'kept';</script>)");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.25, 0.5));
  // Decisions come in the order of the clicks: once the mail link is in, the form was decided.
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
  ASSERT_TRUE(wait_for_handed(1));
  EXPECT_EQ(*handed_, std::vector<std::string>{"mailto:after@example.org"});
  expect_page_kept(site_.url("/"));
}

// The menu's own choice is the person's: a link opens in the system's browser or its address goes
// to the clipboard; no inspector without developer tools.
TEST_F(Navigation, TheContextMenusLinkEntriesOpenInTheSystemOrCopyTheAddress) {
  site_.page("/", "<!doctype html><body style='margin:0'><a href='https://other.example/linked' "
                  "style='display:block;height:100vh'>link</a><script>window.marker = 'kept'</script>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::press_button(webview_, 3));  // in the middle of the view, over the link
  const auto labels = e2e::context_menu_labels(webview_);
  const auto shown = [&](const char* label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  };
  EXPECT_TRUE(shown("Open Link in Browser"));
  EXPECT_TRUE(shown("Copy Link Address"));
  EXPECT_FALSE(shown("Open Link in New Window"));
  EXPECT_FALSE(shown("Inspect Element"));
  GtkWidget* item = e2e::context_menu_item(webview_, "Open Link in Browser");
  ASSERT_TRUE(item) << "no such entry in the context menu";
  ASSERT_TRUE(e2e::click_widget(item));
  ASSERT_TRUE(wait_for_handed(1));
  EXPECT_EQ(*handed_, std::vector<std::string>{"https://other.example/linked"});
  expect_page_kept(site_.url("/"));

  GtkClipboard* clipboard =
      gtk_widget_get_clipboard(GTK_WIDGET(webview_), GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, "before", -1);
  ASSERT_TRUE(e2e::press_button(webview_, 3));
  item = e2e::context_menu_item(webview_, "Copy Link Address");
  ASSERT_TRUE(item);
  ASSERT_TRUE(e2e::click_widget(item));
  std::string copied;
  EXPECT_TRUE(e2e::run_until([&] {
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    copied = text ? text : "";
    g_free(text);
    return copied == "https://other.example/linked";
  })) << copied;
  EXPECT_EQ(*handed_, std::vector<std::string>{"https://other.example/linked"});
}

TEST_F(Navigation, LocalPagesKeepTheOpenersLinkHandling) {
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  ASSERT_TRUE(run_script(webview_,
      "document.body.innerHTML = '<a href=\"https://other.example/\" target=\"_blank\" "
      "style=\"position:fixed;inset:0\">link</a>'; return true;").ok);
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(e2e::run_until([&] { return !links_->empty(); }));
  EXPECT_EQ(*links_, std::vector<std::string>{"https://other.example/"});
  EXPECT_TRUE(handed_->empty()) << "the link script took the click before the engine saw it";
}

TEST_F(Navigation, NoOtherSiteCanFrameTheLocalFrontEnd) {
  // Watch only from a page of the site on, not the window's first load of the local front end.
  site_.page("/blank", "<!doctype html>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/blank")));
  std::vector<std::string> requested;
  g_signal_connect(webview_, "resource-load-started",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer data) {
                     static_cast<std::vector<std::string>*>(data)->push_back(
                         webkit_web_resource_get_uri(resource));
                   }),
                   &requested);
  // The page's load event waits for its frame, and a shown greeting page's for its module script.
  site_.page("/", "<!doctype html><iframe src=\"casement://localhost/\"></iframe>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  g_signal_handlers_disconnect_by_data(webview_, &requested);
  EXPECT_NE(std::find(requested.begin(), requested.end(), "casement://localhost/"), requested.end());
  EXPECT_EQ(std::find(requested.begin(), requested.end(), "casement://localhost/main.js"), requested.end())
      << "the framed greeting page was shown";

  // The local front end may still frame itself, and a framed local page keeps its rights.
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  const auto inner = run_script(webview_, R"JS(
    const frame = document.createElement("iframe");
    const loaded = new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
    frame.src = "/index.html";
    document.body.appendChild(frame);
    await loaded;
    return await frame.contentWindow.__CASEMENT__.invoke("plugin:app|name");)JS");
  ASSERT_TRUE(inner.ok) << inner.error;
  EXPECT_EQ(inner.json, "\"Vintrel\"");
}

}  // namespace
