// A window entry with every field away from its default, through contextgen and back: the
// generated context must hold exactly what the document says. A field the document reader skips
// fails the generation ("is not a known field"); one it reads wrongly or the emitter drops fails
// the comparison.
#include <casement/config.hpp>
#include <casement/context.hpp>

#include <gtest/gtest.h>

namespace every_window_field {
casement::AppContext generate_context();
}

namespace {

using casement::WindowConfig;

TEST(WindowRoundTrip, EveryFieldOfTheDocumentReachesTheGeneratedContext) {
  const auto context = every_window_field::generate_context();
  ASSERT_EQ(context.config.app.windows.size(), 1u);
  const WindowConfig& got = context.config.app.windows[0];

  const WindowConfig want{
      .label = "probe",
      .create = false,
      .url = {casement::WindowUrl::Kind::external, "https://probe.example/start"},
      .user_agent = "Probe/1",
      .drag_drop_enabled = false,
      .center = true,
      .x = 10,
      .y = 20.25,
      .width = 640.5,
      .height = 480,
      .min_width = 100,
      .min_height = 110,
      .max_width = 2000,
      .max_height = 1500,
      .resizable = false,
      .maximizable = false,
      .minimizable = false,
      .closable = false,
      .title = "Probe \"quoted\"",
      .fullscreen = true,
      .focus = false,
      .transparent = true,
      .maximized = true,
      .visible = false,
      .decorations = false,
      .always_on_bottom = true,
      .always_on_top = true,
      .visible_on_all_workspaces = true,
      .content_protected = true,
      .skip_taskbar = true,
      .window_classname = "probe-class",
      .theme = casement::Theme::dark,
      .title_bar_style = casement::TitleBarStyle::overlay,
      .hidden_title = true,
      .accept_first_mouse = true,
      .tabbing_identifier = "probe-tabs",
      .additional_browser_args = "--probe",
      .shadow = false,
      .window_effects = casement::WindowEffects{{"blur"}, "active", 4, casement::Color{1, 2, 3, 4}},
      .incognito = true,
      .parent = "main",
      .proxy_url = "http://proxy.example:8080/",
      .zoom_hotkeys_enabled = true,
      .browser_extensions_enabled = true,
      .use_https_scheme = true,
      .devtools = false,
      .background_color = casement::Color{10, 20, 30, 255},
  };
  EXPECT_TRUE(got == want);
}

}  // namespace
