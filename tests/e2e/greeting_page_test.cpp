// The greeting page served from the bundle on the real engine: it loads its script, style sheet
// and images from the application-local origin, greets the name typed into it, in the light and
// the dark scheme, and shows every reply literally; its window shows the application's icon.
// Screenshots of both schemes are kept.
#include "app_fixture.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <vector>

namespace {

using e2e::run_script;
using nlohmann::json;

// Each test begins with the app running and the greeting page loaded. The helpers reach the page
// through run_script, whose result is JSON text, so they parse it before handing out a plain
// string.
class GreetingPage : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    ASSERT_TRUE(start());
    ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  }
  void TearDown() override {
    // The GTK settings object is shared by the whole process, so a dark preference left on here
    // would carry over into the next test, which expects to begin in the light scheme.
    if (app_) g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
  }

  // Types the name into the field the way a user does (focus, value, input event) and clicks Greet.
  std::string greet(const std::string& name) {
    // The old message is emptied first, so text that appears afterwards must be the new reply. The
    // page waits up to 200 turns of 10 ms, about two seconds, and then returns whatever is there,
    // even nothing. The name goes in as a JSON string literal, which escapes quotes and
    // backslashes. A reply parsed as markup would add child elements and makes the script throw.
    const auto result = run_script(webview_, R"JS(
      const input = document.querySelector("#greet-input");
      const message = document.querySelector("#greet-msg");
      message.textContent = "";
      input.focus();
      input.value = )JS" + json(name).dump() + R"JS(;
      input.dispatchEvent(new InputEvent("input", { bubbles: true }));
      document.querySelector("button[type=submit]").click();
      for (let i = 0; i < 200 && message.textContent === ""; ++i)
        await new Promise((resolve) => setTimeout(resolve, 10));
      if (message.children.length !== 0) throw new Error("the reply made elements");
      return message.textContent;
    )JS");
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json).get<std::string>() : "";
  }

  std::string background() {
    // On failure the error text stands in for the colour, so a comparison with it fails and prints
    // the reason.
    const auto result = run_script(webview_, "return getComputedStyle(document.documentElement).backgroundColor;");
    return result.ok ? json::parse(result.json).get<std::string>() : result.error;
  }

  void screenshot(const std::string& name) {
    bool done = false;
    cairo_surface_t* surface = nullptr;
    struct Wait { bool* done; cairo_surface_t** surface; } wait{&done, &surface};
    webkit_web_view_get_snapshot(
        webview_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // A captureless lambda converts to the C callback type, so the locals are reached
          // through the Wait pointers passed as user data.
          auto& w = *static_cast<Wait*>(data);
          *w.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          *w.done = true;
        },
        &wait);
    // A failing ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(e2e::run_until([&] { return done; }));
    ASSERT_TRUE(surface);
    const auto dir = std::filesystem::current_path() / "artifacts";
    std::filesystem::create_directories(dir);
    // The finish call handed over the surface, so it is destroyed below once the PNG is written. A
    // file of the same name from an earlier run is overwritten.
    EXPECT_EQ(cairo_surface_write_to_png(surface, (dir / name).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
  }
};

TEST_F(GreetingPage, LoadsEveryFileFromTheBundle) {
  // decode() rejects for an image that is missing or broken, which fails the whole script. The
  // last fetch asks for a path with no file behind it and expects the page itself back with status
  // 200, recognised by "greet-form".
  const auto result = run_script(webview_, R"JS(
    // Each image as the bundle serves it, at its own size rather than the laid-out one.
    const images = await Promise.all([...document.images].map(async (shown) => {
      const image = new Image();
      image.src = shown.src;
      await image.decode();
      return image;
    }));
    const main = await fetch("/main.js");
    const missing = await fetch("/nothing/here");
    return {
      origin: self.origin,
      title: document.title,
      styled: getComputedStyle(document.querySelector(".container")).display,
      images: images.map((image) => [new URL(image.src).pathname, image.naturalWidth, image.naturalHeight]),
      script: [main.status, main.headers.get("content-type"),
               main.headers.get("access-control-allow-origin"), main.headers.get("content-security-policy")],
      fallback: [missing.status, missing.headers.get("content-type"), (await missing.text()).includes("greet-form")],
    };
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  // Both sides are parsed, so key order and spacing do not matter, but array order does: the
  // images must come in document order.
  EXPECT_EQ(json::parse(result.json), json::parse(R"({
    "origin": "casement://localhost",
    "title": "Casement App",
    "styled": "flex",
    "images": [["/assets/shell.svg", 206, 231], ["/assets/javascript.svg", 32, 32]],
    "script": [200, "text/javascript", "casement://localhost", "frame-ancestors 'self'"],
    "fallback": [200, "text/html", true]
  })"));
}

// The window shows the application's icon: the record's PNG, decoded as the shell started.
TEST_F(GreetingPage, TheWindowShowsTheApplicationsIcon) {
  // The icon still belongs to the window, so it is not unreferenced here.
  GdkPixbuf* icon = gtk_window_get_icon(app_->window("main")->window);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(icon), 256);
  ASSERT_EQ(gdk_pixbuf_get_height(icon), 256);
  ASSERT_EQ(gdk_pixbuf_get_n_channels(icon), 4);
  auto pixel = [&](int x, int y) {
    // Rows can be padded, so a row is found by the rowstride and not by width times 4. With a
    // stride of 1024, pixel (127, 38) begins at byte 38 * 1024 + 127 * 4 = 39420.
    const guint8* p = gdk_pixbuf_read_pixels(icon) + y * gdk_pixbuf_get_rowstride(icon) + x * 4;
    return std::vector<guint8>(p, p + 4);
  };
  EXPECT_EQ(pixel(127, 38), (std::vector<guint8>{242, 115, 39, 255}));
  // A fully transparent corner shows that the alpha channel survived the decoding.
  EXPECT_EQ(pixel(0, 0)[3], 0);
}

TEST_F(GreetingPage, GreetsTheTypedNameInLightAndDarkSchemes) {
  EXPECT_EQ(background(), "rgb(246, 246, 246)");
  EXPECT_EQ(greet("Ada"), "Hello, Ada! You've been greeted from C++!");
  screenshot("greeting-light.png");

  // The page follows the desktop's preference live, without a reload.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  // The new preference arrives asynchronously, so the colour is read again until it matches. Each
  // reading runs a script, which turns the main loop inside this wait.
  ASSERT_TRUE(e2e::run_until([&] { return background() == "rgb(47, 47, 47)"; })) << background();
  EXPECT_EQ(greet("Grace"), "Hello, Grace! You've been greeted from C++!");
  screenshot("greeting-dark.png");
}

TEST_F(GreetingPage, NamesComeBackLiterally) {
  // The names cover an empty value, markup, both kinds of quotes, emoji made of several code
  // points, right-to-left text, a direction override and a ready-made entity. The last must stay
  // "&lt;b&gt;": shown as "<b>", it would have been parsed as HTML on the way.
  for (const std::string name : {"", "<img src=x onerror=alert(1)>", "\"quoted\" & 'single'",
                                 "emoji 😀👍🏽", "שלום עולם", "\u202Eevil", "&lt;b&gt;"}) {
    EXPECT_EQ(greet(name), "Hello, " + name + "! You've been greeted from C++!") << name;
  }
}

}  // namespace
