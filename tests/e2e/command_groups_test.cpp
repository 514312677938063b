// The shell's own command groups on the real engine: values read from GTK, argument failures,
// the platform's directories, and events delivered into pages.
#include "app_fixture.hpp"

#include "lib.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace vintrel_e2e {
// Declared by hand, so its name, namespace and parameter list must match the definition for the
// link to succeed. start_with calls it for a fresh context on each start.
casement::AppContext generate_context();
}

namespace {

using casement::Answer;
using nlohmann::json;

using CommandGroups = e2e::AppTest;

// Window and web view share one label, as for a page filling its window. The label matters to
// commands called without a `label` argument: they fall back to the caller's, so the default makes
// "main" the target of most calls here.
casement::Caller local_caller(const std::string& label = "main") {
  const casement::Origin local{casement::Origin::Kind::local, "casement://localhost"};
  return {label, label, local, "casement://localhost/"};
}

// What a group answered: the value, or the failure text; nothing when it does not know the command.
struct Reply {
  // Kept beside the value because a success carrying a text and a failure with that same text must
  // not compare equal.
  bool ok = false;
  // On failure this is a JSON string with the failure text, so both outcomes go through the same
  // comparison and printing.
  json value;
  // Compares `ok` and then the JSON value. The JSON library compares numbers by value across
  // integer and floating types, so an expected 1.0 also matches an answer of 1.
  friend bool operator==(const Reply&, const Reply&) = default;
  // Lets a failed expectation print the reply as JSON instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const Reply& r) {
    return out << (r.ok ? "ok " : "failure ") << r.value.dump();
  }
};
// Braces at the call sites become JSON by the library's rule: a list made up of pairs that start
// with a string turns into an object, any other list into an array. So ok({"main"}) expects
// ["main"], while ok({{"x", 0}, {"y", 0}}) expects an object with two keys.
Reply ok(json value) { return {true, std::move(value)}; }
Reply failure(std::string text) { return {false, std::move(text)}; }

// Calls a group's handler as the bridge would after the policy let the call through.
std::optional<Reply> call(e2e::App& app, const std::string& group,
                          const std::string& command, casement::Payload args = json::object(),
                          casement::Caller caller = local_caller()) {
  // An unregistered group and a command its group does not know both come back as nullopt, which
  // tests use to mean "not known here". A known command that fails gives a Reply with ok == false
  // instead.
  casement::Plugin* plugin = app.dispatcher().plugin(group);
  if (!plugin) return std::nullopt;
  std::optional<Answer> answer;
  // The callback writes into a local by reference, so this helper suits commands that answer
  // before handle() returns. A channel that delivers nullopt leaves `answer` empty, just like one
  // that was never used.
  casement::AnswerChannel channel([&](std::optional<Answer> a) { answer = std::move(a); });
  // The request carries the full name, such as "plugin:window|title", while handle() below gets
  // the bare "title" as well. The arguments, channel and caller are moved in, so they must not be
  // used after this.
  casement::CommandRequest request{"plugin:" + group + "|" + command, std::move(args),
                                   std::move(channel), std::move(caller), std::nullopt};
  // A false return means the group does not know the command. That is checked before the answer,
  // because no answer is expected in that case.
  if (!plugin->handle({command, std::move(request), {}})) return std::nullopt;
  if (!answer) return failure("no answer");
  // The answer holds its value as JSON text. Parsing it lets tests compare structure, so key order
  // and spacing do not matter.
  return Reply{answer->kind == Answer::Kind::success, json::parse(answer->json)};
}

// The test host with a changed context (more windows, devtools).
std::unique_ptr<e2e::App> start_with(
    const std::function<void(casement::AppContext&)>& change) {
  // The change has to be made before start_app, which takes the context by move; editing the
  // configuration afterwards would not reach the app that was started.
  auto context = vintrel_e2e::generate_context();
  change(context);
  casement::Builder builder;
  // The application's own commands are installed here explicitly, because this path builds its own
  // Builder rather than using the one behind start_app() without arguments.
  builder.invoke_handler(vintrel::command_table);
  return e2e::start_app(std::move(builder), std::move(context));
}

// The label is the key tests look the window up by, and WebviewQueries expects exactly 400 by 300
// logical pixels. Everything else keeps the WindowConfig defaults.
casement::WindowConfig second_window() {
  casement::WindowConfig entry;
  entry.label = "second";
  entry.title = "Second";
  entry.width = 400;
  entry.height = 300;
  return entry;
}

// Waits until the window is mapped and its web view has its size.
bool shown(const casement::gtk::NativeWindow& w) {
  // Being mapped is not enough: GTK reports an allocation of 1 by 1 until layout has run, so a
  // width above 1 shows that the web view was really given its size. Both conditions need the main
  // loop to turn, hence the polling.
  return e2e::run_until([&] {
    return gtk_widget_get_mapped(GTK_WIDGET(w.window)) &&
           gtk_widget_get_allocated_width(GTK_WIDGET(w.webview)) > 1;
  });
}

// Loads a URL and waits for that load to finish. A window's first load may still be running;
// when it is cancelled it reports "finished" too, so only a finish after this load's commit counts.
bool load(WebKitWebView* webview, const std::string& url) {
  // Lives on this stack frame and is reached by the signal handler through a raw pointer, so the
  // handler must be gone before the function returns.
  struct State {
    bool committed = false, finished = false;
  } state;
  // Connected before the load is requested, so no signal of the new load can be missed.
  const gulong handler =
      g_signal_connect(webview, "load-changed",
                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         auto& state = *static_cast<State*>(data);
                         if (event == WEBKIT_LOAD_COMMITTED) state.committed = true;
                         if (event == WEBKIT_LOAD_FINISHED && state.committed)
                           state.finished = true;
                       }),
                       &state);
  webkit_web_view_load_uri(webview, url.c_str());
  const bool ok = e2e::run_until([&] { return state.finished; });
  // Runs whether the wait succeeded or gave up. Leaving the handler connected would let a later
  // load write into the dead `state`.
  g_signal_handler_disconnect(webview, handler);
  return ok;
}

// The versions and the name are fixed texts here, so a change to the application's metadata has to
// be made in this test too. `app_hide` gives nullopt because the group itself does not know it; a
// page asking for it is turned away earlier, by the policy.
TEST_F(CommandGroups, AppAnswersNameAndVersions) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  EXPECT_EQ(call(*app, "app", "name"), ok("Vintrel"));
  EXPECT_EQ(call(*app, "app", "version"), ok("0.1.0"));
  EXPECT_EQ(call(*app, "app", "shell_version"), ok("0.1.0"));
  EXPECT_EQ(call(*app, "app", "app_hide"), std::nullopt);
}

TEST_F(CommandGroups, WindowQueriesReadTheRealWindow) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  const auto& main = *app->window("main");
  ASSERT_TRUE(shown(main));
  // Window sizes are configured in logical pixels but answered in physical ones, so expectations
  // are multiplied by the scale factor: 1280 by 800 at scale 2 must read 2560 by 1600.
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(main.window));

  const std::pair<const char*, Reply> cases[] = {
      {"get_all_windows", ok({"main"})},
      {"title", ok("Vintrel")},
      {"scale_factor", ok(double(s))},
      {"inner_size", ok({{"width", 1280 * s}, {"height", 800 * s}})},
      {"is_fullscreen", ok(false)},
      {"is_minimized", ok(false)},
      {"is_maximized", ok(false)},
      {"is_decorated", ok(true)},
      {"is_resizable", ok(true)},
      {"is_maximizable", ok(true)},
      {"is_minimizable", ok(true)},
      {"is_closable", ok(true)},
      {"is_visible", ok(true)},
      {"is_enabled", ok(true)},
      {"theme", ok("light")},
  };
  // Each query runs twice, first without a label, where the caller's window "main" is used, and
  // then naming "main" outright. Both routes must give the same reply.
  for (const auto& [command, expected] : cases) {
    EXPECT_EQ(call(*app, "window", command), expected) << command;
    EXPECT_EQ(call(*app, "window", command, json{{"label", "main"}}), expected) << command;
  }

  // Outside the default set: the group does not know them.
  for (const char* command : {"set_title", "close", "maximize", "create"})
    EXPECT_EQ(call(*app, "window", command, json{{"title", "x"}}), std::nullopt) << command;

  // The window's frame holds its client area.
  auto inner = call(*app, "window", "inner_position")->value;
  auto outer = call(*app, "window", "outer_position")->value;
  auto outer_size = call(*app, "window", "outer_size")->value;
  EXPECT_LE(outer["x"], inner["x"]);
  EXPECT_LE(outer["y"], inner["y"]);
  // Only a lower bound, because the size of any decoration around the client area depends on the
  // desktop the test runs under.
  EXPECT_GE(outer_size["width"], 1280 * s);
  EXPECT_GE(outer_size["height"], 800 * s);
  // Where GDK has the window on the screen, in physical pixels.
  int x = 0, y = 0;
  // GDK gives the origin in logical pixels relative to the root window, so it is scaled before it
  // is compared with the group's answer.
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(main.window)), &x, &y);
  EXPECT_EQ(inner, json({{"x", x * s}, {"y", y * s}}));
}

TEST_F(CommandGroups, WindowArgumentFailures) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  // Labels are matched by exact case, and a null label counts as absent. An array payload has no
  // keys, so `title` falls back to the caller's window even though the array holds "main". For the
  // point command `x` is checked before `y`: a bytes payload has neither, and the failure names
  // `x`.
  const std::tuple<const char*, casement::Payload, Reply> cases[] = {
      {"title", json{{"label", "nope"}}, failure("window `nope` not found")},
      {"title", json{{"label", "Main"}}, failure("window `Main` not found")},
      {"inner_size", json{{"label", 5}},
       failure("invalid args `label` for command `inner_size`: invalid type: integer `5`, expected "
               "a string")},
      {"title", json{{"label", nullptr}}, ok("Vintrel")},
      {"title", json::array({"main"}), ok("Vintrel")},
      {"monitor_from_point", json{{"x", 1}},
       failure("invalid args `y` for command `monitor_from_point`: command monitor_from_point "
               "missing required key y")},
      {"monitor_from_point", json{{"x", "1"}, {"y", 1}},
       failure("invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", "
               "expected a number")},
      {"monitor_from_point", casement::Bytes{1, 2},
       failure("invalid args `x` for command `monitor_from_point`: command monitor_from_point "
               "expected a value for key x but the IPC call used a bytes payload")},
  };
  for (const auto& [command, args, expected] : cases)
    EXPECT_EQ(call(*app, "window", command, args), expected) << command;
}

TEST_F(CommandGroups, MonitorsAndCursorFromGdk) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  const auto& main = *app->window("main");
  ASSERT_TRUE(shown(main));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(main.window));
  // The points below treat the right and bottom edges as outside any screen. A second monitor
  // could contain them, so the test stops here if there is more than one.
  ASSERT_EQ(gdk_display_get_n_monitors(display), 1) << "the test display has one screen";
  GdkRectangle area;
  // The display owns the monitor object, so it is not released here.
  GdkMonitor* monitor = gdk_display_get_monitor(display, 0);
  gdk_monitor_get_geometry(monitor, &area);
  const int s = gdk_monitor_get_scale_factor(monitor);

  const auto monitors = call(*app, "window", "available_monitors");
  ASSERT_TRUE(monitors && monitors->ok);
  ASSERT_EQ(monitors->value.size(), 1u);
  // Once checked against GDK below, this entry becomes the expected value for the current, primary
  // and point lookups, which must all describe a monitor in the same form.
  const json screen = monitors->value[0];
  EXPECT_EQ(screen["size"], json({{"width", area.width * s}, {"height", area.height * s}}));
  EXPECT_EQ(screen["position"], json({{"x", area.x * s}, {"y", area.y * s}}));
  EXPECT_EQ(screen["scaleFactor"], double(s));
  // Panels may take space from the work area, so it can be narrower than the screen but not wider.
  EXPECT_LE(screen["workArea"]["size"]["width"], area.width * s);
  // Only the key is required; its value is left open because it depends on the display.
  EXPECT_TRUE(screen.contains("name"));

  EXPECT_EQ(call(*app, "window", "current_monitor"), ok(screen));
  const auto primary = call(*app, "window", "primary_monitor");
  ASSERT_TRUE(primary && primary->ok);
  // GDK may have no primary monitor, in which case null is a valid answer.
  EXPECT_TRUE(primary->value == screen || primary->value.is_null()) << primary->value;

  // A monitor includes its left and top edges but not its right and bottom ones. On a 1024 by 768
  // screen at the origin with scale 1, x = 1023.5 is still inside, while x = 1024 finds no monitor
  // and answers null.
  const int right = (area.x + area.width) * s, bottom = (area.y + area.height) * s;
  const std::pair<json, json> points[] = {
      {{{"x", area.x * s}, {"y", area.y * s}}, screen},
      {{{"x", right - 0.5}, {"y", bottom - 1}}, screen},
      {{{"x", right}, {"y", 0}}, nullptr},
      {{{"x", 0}, {"y", bottom}}, nullptr},
      {{{"x", -1}, {"y", 10}}, nullptr},
  };
  for (const auto& [point, expected] : points)
    EXPECT_EQ(call(*app, "window", "monitor_from_point", point), ok(expected)) << point;

  // The pointer where the test puts it.
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  // The second position is the lowest row of pixels at the left edge, which checks that the last
  // row is reported without being clipped or shifted.
  for (const auto& [x, y] :
       {std::pair{area.x + 123, area.y + 45}, std::pair{area.x, area.y + area.height - 1}}) {
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
    // Waits until the display server has handled the warp. Without it the query could still read
    // the previous pointer position.
    gdk_display_sync(display);
    EXPECT_EQ(call(*app, "window", "cursor_position"), ok({{"x", x * s}, {"y", y * s}}));
  }
}

TEST_F(CommandGroups, ThemeFollowsTheDarkPreference) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  // These settings are shared by the whole process, so whatever is set here would be seen by later
  // tests as well.
  GtkSettings* settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  // An expectation rather than an assertion, so that a mismatch does not leave the test before the
  // preference is set back below.
  EXPECT_EQ(call(*app, "window", "theme"), ok("dark"));
  // Checks the way back to "light" and also restores the state that WindowQueriesReadTheRealWindow
  // relies on.
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  EXPECT_EQ(call(*app, "window", "theme"), ok("light"));
}

TEST_F(CommandGroups, ToggleMaximizeOnlyForResizableWindows) {
  auto app = start_with([](casement::AppContext& context) {
    auto fixed = second_window();
    fixed.resizable = false;
    // Added before the loop below, so that the loop hides this window too.
    context.config.app.windows.push_back(fixed);
    // Unmapped: the test display has no window manager, so GDK applies the state itself.
    for (auto& entry : context.config.app.windows) entry.visible = false;
  });
  ASSERT_TRUE(app);
  // Windows that were never shown have no GDK window yet. Realizing creates it without mapping,
  // which gives the maximized state something to be applied to.
  for (const auto& w : app->windows()) gtk_widget_realize(GTK_WIDGET(w->window));
  // The toggle answers before the new state is necessarily visible, so the state is polled while
  // the main loop runs. The result is false if the expected state does not arrive.
  const auto maximized_becomes = [&](const char* label, bool expected) {
    return e2e::run_until([&] {
      return call(*app, "window", "is_maximized", json{{"label", label}}) == ok(expected);
    });
  };
  // Called without a label, so it acts on the caller's window, "main". The next toggle names
  // "main" explicitly and must undo this one.
  EXPECT_EQ(call(*app, "window", "internal_toggle_maximize"), ok(nullptr));
  EXPECT_TRUE(maximized_becomes("main", true));
  EXPECT_EQ(call(*app, "window", "internal_toggle_maximize", json{{"label", "main"}}), ok(nullptr));
  EXPECT_TRUE(maximized_becomes("main", false));

  // The fixed window ignores the toggle; main's change, asked for after it, shows it was seen.
  EXPECT_EQ(call(*app, "window", "internal_toggle_maximize", json{{"label", "second"}}),
            ok(nullptr));
  EXPECT_EQ(call(*app, "window", "internal_toggle_maximize"), ok(nullptr));
  EXPECT_TRUE(maximized_becomes("main", true));
  // Read only after main's later toggle has taken effect; an earlier read could pass merely
  // because the change had not arrived yet.
  EXPECT_EQ(call(*app, "window", "is_maximized", json{{"label", "second"}}), ok(false));
  EXPECT_EQ(call(*app, "window", "is_resizable", json{{"label", "second"}}), ok(false));
  // Only `resizable` was switched off in the configuration, so this shows that a fixed size also
  // makes the window not maximizable.
  EXPECT_EQ(call(*app, "window", "is_maximizable", json{{"label", "second"}}), ok(false));
  EXPECT_EQ(call(*app, "window", "is_visible", json{{"label", "second"}}), ok(false));
}

TEST_F(CommandGroups, WebviewQueries) {
  auto app = start_with(
      [](casement::AppContext& context) { context.config.app.windows.push_back(second_window()); });
  ASSERT_TRUE(app);
  ASSERT_TRUE(shown(*app->window("main")));
  ASSERT_TRUE(shown(*app->window("second")));
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(app->window("main")->webview));

  // Without a label the caller's web view is used, and its size equals the configured window size
  // because it fills the window. An unknown label is reported as a web view, not as a window as in
  // the window group. The devtools toggle must fail because this context does not turn them on.
  const std::tuple<const char*, json, Reply> cases[] = {
      {"get_all_webviews", json::object(),
       ok({{{"label", "main"}, {"windowLabel", "main"}},
           {{"label", "second"}, {"windowLabel", "second"}}})},
      {"webview_size", json::object(), ok({{"width", 1280 * s}, {"height", 800 * s}})},
      {"webview_size", {{"label", "second"}}, ok({{"width", 400 * s}, {"height", 300 * s}})},
      {"webview_position", json::object(), ok({{"x", 0}, {"y", 0}})},
      {"webview_size", {{"label", "third"}}, failure("web view `third` not found")},
      {"webview_position",
       {{"label", true}},
       failure("invalid args `label` for command `webview_position`: invalid type: boolean `true`, "
               "expected a string")},
      {"internal_toggle_devtools", json::object(),
       failure("devtools are not enabled for web view `main`")},
  };
  for (const auto& [command, args, expected] : cases)
    EXPECT_EQ(call(*app, "webview", command, args), expected) << command << " " << args;
  EXPECT_EQ(call(*app, "webview", "set_webview_size", json{{"label", "main"}}), std::nullopt);
}

// The flag is set on the first configured window, and the test then looks up "main", so "main" has
// to stay first in the configuration.
TEST_F(CommandGroups, DevtoolsToggleOpensAndClosesTheInspector) {
  auto app = start_with(
      [](casement::AppContext& context) { context.config.app.windows[0].devtools = true; });
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview);
  // The inspector object exists from the start and belongs to the web view. It has a web view of
  // its own only while it is open, so null here means closed.
  ASSERT_EQ(webkit_web_inspector_get_web_view(inspector), nullptr);
  // The same command opens and closes the inspector. It answers at once, while the inspector
  // window follows through the main loop, so each step is waited for before the next toggle.
  EXPECT_EQ(call(*app, "webview", "internal_toggle_devtools"), ok(nullptr));
  EXPECT_TRUE(
      e2e::run_until([&] { return webkit_web_inspector_get_web_view(inspector) != nullptr; }));
  EXPECT_EQ(call(*app, "webview", "internal_toggle_devtools"), ok(nullptr));
  EXPECT_TRUE(
      e2e::run_until([&] { return webkit_web_inspector_get_web_view(inspector) == nullptr; }));
}

// The path texts and directory names are unit-tested over a fake platform; here the group
// stands on GLib's directories and the process's own working directory.
TEST_F(CommandGroups, PathDirectoriesFromGLib) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  const std::string id = "io.vintrel";
  const std::string data = g_get_user_data_dir();
  // This string is newly allocated, so it is copied and freed. The g_get_user_* strings belong to
  // GLib and must not be freed.
  gchar* cwd = g_get_current_dir();
  const std::string here = cwd;
  g_free(cwd);
  // A directory may be given by name or by number: 14 must resolve to the same place as "appData".
  // The optional path is joined and then normalized, so "logs/../x.txt" ends up as x.txt directly
  // in the cache directory.
  const std::tuple<json, json, Reply> cases[] = {
      {"appData", nullptr, ok(data + "/" + id)},
      {14, nullptr, ok(data + "/" + id)},
      {"appConfig", nullptr, ok(std::string(g_get_user_config_dir()) + "/" + id)},
      {"appCache", "logs/../x.txt", ok(std::string(g_get_user_cache_dir()) + "/" + id + "/x.txt")},
      {"appLog", nullptr, ok(std::string(g_get_user_state_dir()) + "/" + id + "/logs")},
      {"font", nullptr, ok(data + "/fonts")},
      {21, nullptr, ok(g_get_home_dir())},
      {"temp", nullptr, ok(g_get_tmp_dir())},
  };
  for (const auto& [directory, rest, expected] : cases) {
    json args{{"directory", directory}};
    // A null in the table means that the `path` key is left out altogether, which is the usual
    // form of the call.
    if (!rest.is_null()) args["path"] = rest;
    EXPECT_EQ(call(*app, "path", "resolve_directory", args), expected) << args;
  }
  // Relative parts are resolved against the working directory of the process, so the expected
  // value is read at run time.
  EXPECT_EQ(call(*app, "path", "resolve", json{{"paths", {"x", "y"}}}), ok(here + "/x/y"));
  // Every number names a directory; each is an absolute path or a failure text of its own.
  for (int number = 1; number <= 23; ++number) {
    const auto reply = call(*app, "path", "resolve_directory", json{{"directory", number}});
    // nullopt would mean that the command is unknown, which is not an acceptable outcome for any
    // number.
    ASSERT_TRUE(reply);
    if (reply->ok) EXPECT_EQ(reply->value.get<std::string>().front(), '/') << number;
    else
      EXPECT_TRUE(
          reply->value.get<std::string>().ends_with(" directory is not known on this system"));
  }
}

// Calls made by a page script through the bridge and the policy; each settles as ["ok", value]
// or ["err", reason].
json page_calls(WebKitWebView* webview, const json& calls) {
  // The calls are dumped twice: once to JSON text and once more to turn that text into a quoted
  // script literal, which the page parses again. Quotes and backslashes in the arguments therefore
  // cannot end the literal. The calls are awaited one at a time, so result i belongs to call i.
  const std::string script =
      "const calls = JSON.parse(" + json(calls.dump()).dump() +
      ");"
      "const results = [];"
      "for (const [command, args] of calls) {"
      "  try { results.push(['ok', await window.__CASEMENT__.invoke(command, args)]); }"
      "  catch (reason) { results.push(['err', reason]); } }"
      "return JSON.stringify(results);";
  auto result = e2e::run_script(webview, script);
  EXPECT_TRUE(result.ok) << result.error;
  // Two parses undo two layers: the script's result is a JSON string whose content is the JSON
  // text of the list. A failed script gives null, which matches no expected list.
  return result.ok ? json::parse(json::parse(result.json).get<std::string>()) : json();
}

// Has the same ["err", reason] shape that page_calls produces, so it can stand directly in a list
// of expected results.
json not_allowed(const std::string& command) {
  return {"err", "Command " + command + " not allowed by ACL"};
}

// The tray group answers local pages; what its icons do on the desktop is tray_test.cpp's.
TEST_F(CommandGroups, TrayAnswersLocalPagesAndRefusesRemoteOnes) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  // Native calls go past the policy, so these two show the group's own answers. The remote page
  // below sends the same command names through the bridge and gets only refusals.
  EXPECT_EQ(call(*app, "tray", "get_by_id", json{{"id", "none"}}), ok(nullptr));
  EXPECT_EQ(call(*app, "tray", "set_icon_as_template", json{{"rid", 1}, {"asTemplate", true}}),
            failure("not supported on this platform"));

  site_.page("/", "<!doctype html><title>remote</title><p>remote</p>");
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, site_.url("/")));
  json calls = json::array(), expected = json::array();
  for (const char* command :
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}) {
    const std::string name = "plugin:tray|" + std::string(command);
    // One set of arguments serves every command, because the policy refuses before a group looks
    // at them.
    calls.push_back({name, {{"id", "x"}, {"rid", 1}}});
    expected.push_back(not_allowed(name));
  }
  EXPECT_EQ(page_calls(webview, calls), expected);
  // A refused `new` or `set_icon` must not have left anything in the resource table.
  EXPECT_EQ(app->shell().resources().size(), 0u);
}

TEST_F(CommandGroups, LocalPageInMainCallsTheGrantedGroups) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));
  ASSERT_TRUE(shown(*app->window("main")));
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(webview));

  // The wording shows how far a call got. "not allowed by ACL" comes from the policy, while
  // "resource id 1 is invalid" and the missing `kind` come from a group, which proves that the
  // policy let the call through. `set_title` is refused here, although a native call to it only
  // finds an unknown command.
  const std::pair<json, json> cases[] = {
      {{"plugin:window|title", json::object()}, {"ok", "Vintrel"}},
      {{"plugin:window|inner_size", json::object()},
       {"ok", {{"width", 1280 * s}, {"height", 800 * s}}}},
      {{"plugin:window|title", {{"label", "nope"}}}, {"err", "window `nope` not found"}},
      {{"plugin:app|version", json::object()}, {"ok", "0.1.0"}},
      {{"plugin:app|name", json::object()}, {"ok", "Vintrel"}},
      {{"plugin:path|join", {{"paths", {"a", "b/../c"}}}}, {"ok", "a/c"}},
      {{"plugin:path|basename", {{"path", "/x/y.txt"}, {"ext", ".txt"}}}, {"ok", "y"}},
      {{"plugin:webview|get_all_webviews", json::object()},
       {"ok", {{{"label", "main"}, {"windowLabel", "main"}}}}},
      {{"plugin:resources|close", {{"rid", 1}}}, {"err", "resource id 1 is invalid"}},
      {{"plugin:window|set_title", {{"title", "x"}}}, not_allowed("plugin:window|set_title")},
      {{"plugin:app|app_hide", json::object()}, not_allowed("plugin:app|app_hide")},
      {{"plugin:image|size", {{"rid", 1}}}, {"err", "resource id 1 is invalid"}},
      {{"plugin:menu|new", json::object()},
       {"err", "invalid args `kind` for command `new`: command new missing required key kind"}},
      {{"plugin:tray|get_by_id", {{"id", "none"}}}, {"ok", nullptr}},
  };
  json calls = json::array(), expected = json::array();
  for (const auto& [c, e] : cases) {
    calls.push_back(c);
    expected.push_back(e);
  }
  const json results = page_calls(webview, calls);
  // The sizes must agree before the loop indexes both lists. Comparing entry by entry names the
  // call that went wrong instead of printing two long lists.
  ASSERT_EQ(results.size(), expected.size());
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], expected[i]) << calls[i];
}

// A local page makes an image from PNG bytes through the bridge, reads it back and closes it.
TEST_F(CommandGroups, PageMakesReadsAndClosesAnImage) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));

  // Two pixels, opaque red and half-transparent blue.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 2, 1);
  // Two pixels of four bytes fill the single row, so the data can be copied in one piece. An image
  // with more rows would have to respect the row stride.
  const guint8 pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
  std::copy(std::begin(pixels), std::end(pixels), gdk_pixbuf_get_pixels(pixbuf));
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, nullptr));
  // Becomes a JSON array of numbers, which is the form the page passes to `from_bytes`. It is a
  // copy, so the PNG buffer can be freed right after.
  const json bytes = std::vector<std::uint8_t>(png, png + size);
  g_free(png);
  g_object_unref(pixbuf);

  const auto result = e2e::run_script(webview, "const bytes = " + bytes.dump() + R"JS(;
    const invoke = window.__CASEMENT__.invoke;
    const rid = await invoke('plugin:image|from_bytes', { bytes });
    const out = [await invoke('plugin:image|size', { rid }), await invoke('plugin:image|rgba', { rid }),
                 await invoke('plugin:resources|close', { rid })];
    try { await invoke('plugin:image|rgba', { rid }); } catch (reason) { out.push(reason); }
    try { await invoke('plugin:image|from_bytes', { bytes: bytes.slice(0, -1) }); }
    catch (reason) { out.push(reason); }
    return JSON.stringify([rid, out]);
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  const json got = json::parse(json::parse(result.json).get<std::string>());
  const json rid = got.at(0);
  ASSERT_TRUE(rid.is_number_unsigned()) << got;
  // In the order the script collects them: the size, the pixels exactly as drawn including the
  // alpha of 128, null from closing, the error for using the closed id, and the error for a PNG
  // that lacks its last byte.
  EXPECT_EQ(got.at(1), json({{{"width", 2}, {"height", 1}},
                             json(std::vector<int>(std::begin(pixels), std::end(pixels))),
                             nullptr,
                             "resource id " + rid.dump() + " is invalid",
                             "the PNG image is incomplete or damaged"}));
  // The page closed the first image, and the damaged one must not have been registered at all.
  EXPECT_EQ(app->shell().resources().size(), 0u);
}

TEST_F(CommandGroups, RemotePageIsRefused) {
  ASSERT_TRUE(start_on_site("<!doctype html><title>remote</title><p>remote</p>"));
  json calls = json::array(), expected = json::array();
  for (const char* command :
       {"plugin:window|title", "plugin:app|version", "plugin:path|join", "plugin:event|listen",
        "plugin:event|emit", "plugin:webview|get_all_webviews"}) {
    // The arguments cover what several of the commands ask for, and the refusal is expected
    // whatever they hold.
    calls.push_back({command, {{"event", "x"}, {"handler", 1}, {"paths", json::array()}}});
    expected.push_back(not_allowed(command));
  }
  EXPECT_EQ(page_calls(webview_, calls), expected);
}

// Events, with the page's callback registered by the page and the listen call made natively.
class Events : public CommandGroups {
protected:
  // Registers a page callback that collects what it is given in window.got; returns its id.
  static std::uint32_t collector(WebKitWebView* webview) {
    // Keeps an existing window.got, so several collectors on one page add to the same list and a
    // test can seed it beforehand. The callback stays in the page; only its numeric id comes back,
    // to be passed to `listen` as the handler.
    auto result =
        e2e::run_script(webview,
                        "window.got = window.got || [];"
                        "return window.__CASEMENT__.transformCallback(e => window.got.push(e));");
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json).get<std::uint32_t>() : 0;
  }
  // As the page's own JSON text: the engine's transfer of the value would drop an own __proto__.
  static json got(WebKitWebView* webview) {
    // Parsed twice for the same reason as in page_calls. A page without a collector reads as an
    // empty list rather than an error.
    auto result = e2e::run_script(webview, "return JSON.stringify(window.got || []);");
    return result.ok ? json::parse(json::parse(result.json).get<std::string>()) : json();
  }
  // Waits for at least n events, so a caller that needs an exact number must check the size
  // afterwards.
  static bool got_count(WebKitWebView* webview, std::size_t n) {
    return e2e::run_until([&] { return got(webview).size() >= n; });
  }
  static const casement::EventListeners& events(e2e::App& app) { return app.shell().events(); }
};

TEST_F(Events, PayloadsArriveUnchanged) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));
  const auto handler = collector(webview);
  // Listening as the default caller ties the handler id to main's page, where the callback was
  // registered.
  const auto listened =
      call(*app, "event", "listen", json{{"event", "app:ping/1_x-y"}, {"handler", handler}});
  ASSERT_TRUE(listened && listened->ok) << *listened;
  // The listener's id is part of every event object delivered to it, so it is needed for the
  // comparison below.
  const json id = listened->value;

  // The text contains a NUL, so the string below is built with an explicit length. From the bare
  // pointer it would stop after "nul ", and subtracting one drops only the terminator.
  constexpr char odd_text[] = "nul \0 and line\u2028separators\u2029 \\";
  // Each value would change or break out if it were pasted carelessly into a script: quotes, a
  // closing script tag, the two Unicode line separators, characters beyond the basic plane, and an
  // own `__proto__` key that must arrive as data.
  const json payloads[] = {
      nullptr,
      "\"); window.injected = true; (\"",
      "</script><script>window.injected = true</script>",
      std::string(odd_text, sizeof odd_text - 1),
      "😀 שלום ✓",
      {{"__proto__", {{"polluted", true}}}, {"nested", {1, 2.5, false}}},
      json::array(),
  };
  // A page that replaces built-ins still gets its events, and sees nothing of their transport.
  ASSERT_TRUE(
      e2e::run_script(webview,
                      "JSON.parse = () => { window.injected = 'parse'; return null; }; return 1;")
          .ok);
  for (const auto& payload : payloads)
    ASSERT_EQ(call(*app, "event", "emit", json{{"event", "app:ping/1_x-y"}, {"payload", payload}}),
              ok(nullptr));
  ASSERT_TRUE(got_count(webview, std::size(payloads)));
  const json seen = got(webview);
  // got_count accepts more than was asked for, so this catches an event that was delivered twice.
  ASSERT_EQ(seen.size(), std::size(payloads));
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], json({{"event", "app:ping/1_x-y"}, {"payload", payloads[i]}, {"id", id}}))
        << i;
  // `injected` would be set by a payload that ran as code or by delivery going through the
  // replaced JSON.parse. `polluted` would show up on a fresh object if `__proto__` had been
  // applied as a prototype.
  auto checks = e2e::run_script(
      webview, "return [window.injected === undefined, ({}).polluted === undefined];");
  EXPECT_EQ(checks.json, "[true,true]");
}

TEST_F(Events, OnceCallbackRunsOnce) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));
  auto once = e2e::run_script(webview, R"JS(
    window.got = [];
    return window.__CASEMENT__.transformCallback(() => window.got.push("once"), true);
  )JS");
  ASSERT_TRUE(once.ok) << once.error;
  ASSERT_TRUE(
      call(*app, "event", "listen", json{{"event", "e"}, {"handler", json::parse(once.json)}})->ok);
  // The second listener is an ordinary one and keeps receiving; it shows that the second emit
  // really arrived.
  ASSERT_TRUE(
      call(*app, "event", "listen", json{{"event", "e"}, {"handler", collector(webview)}})->ok);
  // Two emits reach the ordinary listener twice and the single-use callback once, which makes the
  // three entries expected below.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(call(*app, "event", "emit", json{{"event", "e"}})->ok);
  ASSERT_TRUE(got_count(webview, 3));
  EXPECT_EQ(got(webview).size(), 3u);
  EXPECT_EQ(got(webview)[0], "once");
}

TEST_F(Events, ListenAndEmitFailures) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  const std::string bad_name =
      "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
  // Names are limited to ASCII letters and digits plus four signs, so a space, a dot, "ü" and the
  // empty name are all refused. Ids must fit 32 unsigned bits: 4294967296 is one more than the
  // largest. Removing an unknown listener and emitting to nobody both succeed.
  const std::tuple<const char*, json, Reply> cases[] = {
      {"listen",
       {{"event", "a b"}, {"handler", 1}},
       failure("invalid args `event` for command `listen`: " + bad_name)},
      {"listen",
       {{"event", ""}, {"handler", 1}},
       failure("invalid args `event` for command `listen`: " + bad_name)},
      {"listen",
       {{"event", "ok"}, {"handler", -2}},
       failure("invalid args `handler` for command `listen`: invalid type: integer `-2`, expected "
               "u32")},
      {"listen",
       {{"event", "ok"}, {"handler", 4294967296}},
       failure("invalid args `handler` for command `listen`: invalid type: integer `4294967296`, "
               "expected u32")},
      {"listen",
       {{"handler", 1}},
       failure(
           "invalid args `event` for command `listen`: command listen missing required key event")},
      {"emit", {{"event", "x.y"}}, failure("invalid args `event` for command `emit`: " + bad_name)},
      {"emit",
       {{"event", "ünïcode"}},
       failure("invalid args `event` for command `emit`: " + bad_name)},
      {"emit_to",
       {{"event", "x"}},
       failure("invalid args `target` for command `emit_to`: command emit_to missing required key "
               "target")},
      {"unlisten",
       {{"event", "x"}, {"eventId", "1"}},
       failure("invalid args `eventId` for command `unlisten`: invalid type: string \"1\", "
               "expected u32")},
      {"unlisten", {{"event", "x"}, {"eventId", 99}}, ok(nullptr)},
      {"emit", {{"event", "nobody-listens"}}, ok(nullptr)},
  };
  for (const auto& [command, args, expected] : cases)
    EXPECT_EQ(call(*app, "event", command, args), expected) << command << " " << args;
  // None of the refused `listen` calls may leave a listener behind.
  EXPECT_EQ(events(*app).listener_count(), 0u);
  EXPECT_EQ(call(*app, "event", "once"), std::nullopt);
}

TEST_F(Events, ANewDocumentDropsItsListeners) {
  auto app = e2e::start_app();
  ASSERT_TRUE(app);
  auto* webview = app->window("main")->webview;
  ASSERT_TRUE(load(webview, "casement://localhost/"));
  // Listening twice to "a" makes two separate listeners, so three are counted rather than two.
  for (const char* event : {"a", "b", "a"})
    ASSERT_TRUE(
        call(*app, "event", "listen", json{{"event", event}, {"handler", collector(webview)}})->ok);
  EXPECT_EQ(events(*app).listener_count(), 3u);
  // A fragment change is the same document; a load is a new one.
  ASSERT_TRUE(e2e::run_script(webview, "location.hash = 'x'; return 1;").ok);
  EXPECT_EQ(events(*app).listener_count(), 3u);
  ASSERT_TRUE(load(webview, "casement://localhost/index.html"));
  // The page never called `unlisten`; replacing the document alone must remove all three, since
  // their callback ids meant something only in the old one.
  EXPECT_EQ(events(*app).listener_count(), 0u);
}

TEST_F(Events, PagesListenAndEmitThroughTheBridge) {
  auto app = start_with(
      [](casement::AppContext& context) { context.config.app.windows.push_back(second_window()); });
  ASSERT_TRUE(app);
  auto* main = app->window("main")->webview;
  auto* second = app->window("second")->webview;
  ASSERT_TRUE(load(main, "casement://localhost/"));
  ASSERT_TRUE(load(second, "casement://localhost/"));

  // The policy grants events to `main` only; the second window's listener is registered natively.
  auto refused = e2e::run_script(
      second,
      "try { await window.__CASEMENT__.event.listen('note', () => {}); return 'listening'; }"
      "catch (reason) { return reason; }");
  EXPECT_EQ(refused.json, R"("Command plugin:event|listen not allowed by ACL")");
  // The caller is "second", so the listener belongs to that window's page, where the collector's
  // callback lives.
  ASSERT_TRUE(call(*app, "event", "listen", json{{"event", "note"}, {"handler", collector(second)}},
                   local_caller("second"))
                  ->ok);

  // Main's "note" listener sees n = 1 from the broadcast and n = 2 addressed to it, but not 3,
  // which goes to "second", nor 4, which is sent after stop(). "done" is emitted last as an end
  // marker: once it has arrived, a wrongly delivered 4 would already be in the list.
  auto result = e2e::run_script(main, R"JS(
    const events = window.__CASEMENT__.event;
    window.got = [];
    const stop = await events.listen("note", e => window.got.push(e.payload));
    await events.listen("done", () => window.got.push("done"));
    await events.emit("note", { n: 1 });
    await events.emitTo("main", "note", { n: 2 });
    await events.emitTo("second", "note", { n: 3 });
    await stop();
    await events.emit("note", { n: 4 });
    await events.emit("done");
    return typeof stop;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.json, R"("function")");
  // Scripts reach one web view in the order they were sent: "done" comes last.
  ASSERT_TRUE(e2e::run_until([&] { return got(main).size() == 3; }));
  EXPECT_EQ(got(main), json({{{"n", 1}}, {{"n", 2}}, "done"}));
  ASSERT_TRUE(got_count(second, 3));
  const json seen = got(second);
  ASSERT_EQ(seen.size(), 3u);
  // The second window gets both broadcasts and the one addressed to it, 1, 3 and 4. Main's stop()
  // must not affect its listener.
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i]["payload"], json({{"n", std::vector{1, 3, 4}[i]}})) << seen;
  EXPECT_EQ(events(*app).listener_count(), 2u);  // main's "done" and second's "note"
}

}  // namespace
