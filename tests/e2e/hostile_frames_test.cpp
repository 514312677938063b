// What a hostile site's frames cannot do on the real engine: end the page's process with a
// redirect to a file, or show the local front end inside its page, however its frames and its
// navigations are arranged in time.
#include "app_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using e2e::run_script;
using nlohmann::json;

// The colour a site's page paints under its frames: a frame whose document was refused shows
// it, a shown greeting page paints its own.
constexpr std::uint32_t site_colour = 0xff00ff00;
constexpr const char* site_style =
    "<style>html,body{margin:0;height:100%;background:#00ff00}"
    "iframe{position:fixed;left:0;top:0;width:300px;height:200px;border:0}</style>";

class HostileFrames : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    casement::Builder builder;
    builder.launcher(std::make_unique<e2e::RecordingLauncher>(handed_));
    ASSERT_TRUE(start({}, std::move(builder)));
    ended_handler_ = g_signal_connect(
        webview_, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer ended) {
          ++*static_cast<int*>(ended);
        }),
        &ended_);
  }

  void TearDown() override {
    if (ended_handler_) g_signal_handler_disconnect(webview_, ended_handler_);
  }

  // The page is the one the test loaded, alive: its process answers and nothing replaced it.
  void expect_page_kept(const std::string& url) {
    EXPECT_EQ(run_script(webview_, "return [location.href, window.marker];").json,
              json::array({url, "kept"}).dump());
  }

  // The colour the view shows at (x, y), as 0xAARRGGBB.
  std::uint32_t shown_at(int x, int y) {
    // After two frames of the page's own, what it shows has been painted.
    if (!run_script(webview_, "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
                              "return true;").ok)
      return 0;
    struct Wait {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    } wait;
    webkit_web_view_get_snapshot(
        webview_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto& w = *static_cast<Wait*>(data);
          w.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          w.done = true;
        },
        &wait);
    if (!e2e::run_until([&] { return wait.done; }) || !wait.surface) return 0;
    cairo_surface_flush(wait.surface);
    std::uint32_t pixel = 0;
    if (x < cairo_image_surface_get_width(wait.surface) && y < cairo_image_surface_get_height(wait.surface))
      std::memcpy(&pixel, cairo_image_surface_get_data(wait.surface) +
                              y * cairo_image_surface_get_stride(wait.surface) + x * 4, sizeof pixel);
    cairo_surface_destroy(wait.surface);
    return pixel;
  }

  std::size_t requests_of(const std::string& path) const {
    return static_cast<std::size_t>(std::count(site_.requests().begin(), site_.requests().end(), path));
  }

  std::shared_ptr<std::vector<std::string>> handed_ = std::make_shared<std::vector<std::string>>();
  int ended_ = 0;
  gulong ended_handler_ = 0;
};

TEST_F(HostileFrames, ARedirectToAFileIsRefusedAsALinkToItIsAndThePageLivesOn) {
  site_.respond("/to-file", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
  site_.page("/framed", "<!doctype html><iframe src=\"/to-file\"></iframe><script>window.marker = 'kept'</script>");
  site_.page("/", "<!doctype html><script>window.marker = 'kept'</script>");

  // In a frame: the page shows, and answers. (Its process ended with it before, and the error
  // page's "Try again" loaded the same frame again.)
  ASSERT_TRUE(e2e::load(webview_, site_.url("/framed")));
  EXPECT_EQ(requests_of("/to-file"), 1u);
  expect_page_kept(site_.url("/framed"));

  // In the top frame: the page before stays, as it does for a link to the file.
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  webkit_web_view_load_uri(webview_, site_.url("/to-file").c_str());
  ASSERT_TRUE(e2e::run_until([&] { return requests_of("/to-file") == 2 && !webkit_web_view_is_loading(webview_); }));
  expect_page_kept(site_.url("/"));
  EXPECT_EQ(ended_, 0) << "the web process ended";
  EXPECT_TRUE(handed_->empty());
}

TEST_F(HostileFrames, TheLocalFrontEndFramedWhileTheTopFrameLeavesForItIsNotShownWhenThePageComesBack) {
  // The click starts the top frame on its way to the local front end and, until it arrives,
  // frames the local front end in the page that is still there; Alt+Left brings that page back
  // as it was left.
  const std::string race = std::string("<!doctype html>") + site_style + R"(<script>
    window.marker = 'kept';
    addEventListener('click', () => {
      location.href = 'casement://localhost/';
      const frame = (i) => {
        const f = document.createElement('iframe');
        f.src = 'casement://localhost/index.html?' + i;
        document.body.append(f);
      };
      frame(0);
      for (let i = 1; i < 40; ++i) setTimeout(() => frame(i), 5 * i);
    });</script>)";
  site_.page("/", race);
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  const auto at = [&](const std::string& url) {
    return e2e::run_until([&] {
      const char* uri = webkit_web_view_get_uri(webview_);
      return uri && uri == url && !webkit_web_view_is_loading(webview_);
    });
  };
  ASSERT_TRUE(e2e::click_at(webview_, 400, 300));
  ASSERT_TRUE(at("casement://localhost/"));
  // Where the frames lie, the greeting page shows its own background.
  const std::uint32_t greeting = shown_at(5, 195);
  ASSERT_NE(greeting, site_colour);
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Left, {GDK_KEY_Alt_L}));
  ASSERT_TRUE(at(site_.url("/")));
  expect_page_kept(site_.url("/"));
  // The page came back with its frames (else nothing here was tried).
  ASSERT_NE(run_script(webview_, "return document.querySelectorAll('iframe').length;").json, "0");
  // (A frame on its way may show white for a moment; a shown greeting page shows its own.)
  EXPECT_NE(shown_at(5, 195), greeting) << "a framed greeting page shows";
  EXPECT_EQ(shown_at(500, 400), site_colour);  // beside the frames: the snapshot shows the page
}

TEST_F(HostileFrames, TheLocalFrontEndInsideARemoteFrameOfALocalPageIsNotShown) {
  site_.page("/", std::string("<!doctype html>") + site_style +
                      "<iframe src=\"casement://localhost/index.html\"></iframe>");
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  // The remote frame's load ends after its own frame's.
  const auto framed = run_script(webview_, R"JS(
    const frame = document.createElement("iframe");
    frame.style = "position:fixed;left:0;top:0;width:600px;height:400px;border:0";
    const loaded = new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
    frame.src = ")JS" + site_.url("/") + R"JS(";
    document.body.append(frame);
    await loaded;
    return true;)JS");
  ASSERT_TRUE(framed.ok) << framed.error;
  EXPECT_EQ(shown_at(150, 100), site_colour) << "the greeting page shows inside the remote frame";
  // Beside it, where the remote page shows, its own colour: the snapshot shows the frames.
  EXPECT_EQ(shown_at(450, 300), site_colour);
}

TEST_F(HostileFrames, AFrameSandboxedWithoutPopUpsLaunchesNothingOnAClickOrAKey) {
  // Two frames side by side, each a telephone link filling it: the left one sandboxed as a site
  // keeps a stranger's content, the right one allowed pop-ups.
  const auto frame = [](const char* sandbox, const char* side, const char* number) {
    return std::string("<iframe sandbox=\"") + sandbox + "\" style=\"" + side +
           ":0\" srcdoc=\"<body style='margin:0'><a href='tel:" + number +
           "' style='display:block;height:100vh'>call</a>\"></iframe>";
  };
  site_.page("/", "<!doctype html><style>html,body{margin:0;height:100%}"
                  "iframe{position:fixed;top:0;width:50%;height:100%;border:0}</style>" +
                      frame("", "left", "+15550100") + frame("allow-popups", "right", "+15550199") +
                      "<script>window.marker = 'kept'</script>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.25, 0.5));
  // Decided in the order of the presses: once the right frame's number is in, the left one's
  // press was decided.
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
  ASSERT_TRUE(e2e::run_until([&] { return handed_->size() >= 1; }));
  EXPECT_EQ(*handed_, std::vector<std::string>{"tel:+15550199"});

  // The keyboard's way: Tab from the top of the page to the left frame's link, Enter on it.
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Tab));
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Return));
  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.75, 0.5));
  ASSERT_TRUE(e2e::run_until([&] { return handed_->size() >= 2; }));
  EXPECT_EQ(*handed_, (std::vector<std::string>{"tel:+15550199", "tel:+15550199"}));
  expect_page_kept(site_.url("/"));
}

}  // namespace
