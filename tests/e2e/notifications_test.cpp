// Notifications from the site on the real engine and a private session bus (CTest runs these under
// dbus-run-session): the app under test opens the stand-in site as its configured one; a stand-in
// notification service of the test's own records what reaches the desktop and plays its clicks.
// Each test keeps its answers in a data folder of its own under XDG_DATA_HOME.
#include "app_fixture.hpp"

#include "lib.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace vintrel_e2e {
casement::AppContext generate_context();
}

namespace {

using namespace std::chrono_literals;

constexpr char service[] = "org.freedesktop.Notifications";
constexpr char service_path[] = "/org/freedesktop/Notifications";

// One Notify call as the desktop received it.
struct Notified {
  std::string app_name, icon, summary, body, desktop_entry;
  std::vector<std::string> actions;
  guint32 id = 0;
};

// Owns org.freedesktop.Notifications on a connection of its own, on this thread's loop (the shell
// calls it without waiting), and records what it is asked.
class StandInNotificationService {
public:
  StandInNotificationService() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    connection_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection_) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(R"XML(<node>
      <interface name="org.freedesktop.Notifications">
        <method name="Notify">
          <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
          <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
          <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
        </method>
        <method name="CloseNotification"><arg type="u" direction="in"/></method>
      </interface></node>)XML", nullptr);
    static constexpr GDBusInterfaceVTable vtable{
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
          auto& service = *static_cast<StandInNotificationService*>(self);
          if (std::string_view(method) == "CloseNotification") {
            guint32 id = 0;
            g_variant_get(parameters, "(u)", &id);
            service.closed.push_back(id);
            return g_dbus_method_invocation_return_value(invocation, nullptr);
          }
          Notified notified;
          const gchar *app_name, *icon, *summary, *body;
          const gchar** actions = nullptr;
          GVariant* hints = nullptr;
          g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", &app_name, nullptr, &icon, &summary, &body,
                        &actions, &hints, nullptr);
          notified = {app_name, icon, summary, body, {}, {}, ++service.last_id_};
          for (auto* action = actions; action && *action; ++action) notified.actions.emplace_back(*action);
          g_free(actions);
          const gchar* entry = nullptr;
          if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) notified.desktop_entry = entry;
          g_variant_unref(hints);
          service.notified.push_back(notified);
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notified.id));
        },
        nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(connection_, service_path, node->interfaces[0], &vtable,
                                                this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", service, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    guint32 result = 0;
    if (reply) g_variant_get(reply, "(u)", &result), g_variant_unref(reply);
    owns_name = result == 1;
  }
  ~StandInNotificationService() {
    if (!connection_) return;
    if (object_) g_dbus_connection_unregister_object(connection_, object_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  // What the desktop says when a person clicks the notification, or it goes.
  void click(guint32 id) { emit("ActionInvoked", g_variant_new("(us)", id, "default")); }
  void dismiss(guint32 id) { emit("NotificationClosed", g_variant_new("(uu)", id, 2u)); }

  bool owns_name = false;
  std::vector<Notified> notified;
  std::vector<guint32> closed;

private:
  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, service_path, service, signal, parameters, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }
  GDBusConnection* connection_ = nullptr;
  guint object_ = 0;
  guint32 last_id_ = 40;
};

// The site's page: a click anywhere asks, and the answer is kept for the test to read.
constexpr char asking_page[] = R"HTML(<!doctype html>
<body style="margin:0"><div style="height:100vh"></div>
<script>
window.asked = null;
document.onclick = () => Notification.requestPermission().then(p => { window.asked = p; });
</script>)HTML";

// The bar's widgets, found below the window's box.
GtkWidget* find_widget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
  if (match(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GtkWidget* found = nullptr;
  struct Search {
    const std::function<bool(GtkWidget*)>* match;
    GtkWidget** found;
  } search{&match, &found};
  // Internal children too: the bar's close button is one.
  gtk_container_forall(GTK_CONTAINER(root), +[](GtkWidget* child, gpointer data) {
    auto& s = *static_cast<Search*>(data);
    if (!*s.found) *s.found = find_widget(child, *s.match);
  }, &search);
  return found;
}

class Notifications : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    // The answers go to the data folder: never the home of whoever runs the tests.
    if (!std::getenv("XDG_DATA_HOME")) GTEST_SKIP() << "XDG_DATA_HOME is not set";
    ASSERT_TRUE(desktop_.owns_name);
    fresh_data_folder();
  }
  void TearDown() override {
    app_.reset();
    for (const auto& folder : folders_) std::filesystem::remove_all(folder);
  }

  // A new identifier, and with it a data folder of its own, empty.
  void fresh_data_folder() {
    const std::string data = g_get_user_data_dir();
    g_mkdir_with_parents(data.c_str(), 0700);
    std::string folder = data + "/io.vintrel.notifications-XXXXXX";
    ASSERT_TRUE(g_mkdtemp(folder.data()));
    identifier_ = std::filesystem::path(folder).filename().string();
    folders_.push_back(folder);
  }

  // The app with `main` on the site as its configured address, the page loaded.
  bool start_on(const std::string& body) {
    site_.page("/", body);
    auto context = vintrel_e2e::generate_context();
    context.config.identifier = identifier_;
    context.config.app.windows[0].url = {casement::WindowUrl::Kind::external, site_.url("/")};
    casement::Builder builder;
    builder.invoke_handler(vintrel::command_table);
    app_ = e2e::start_app(std::move(builder), std::move(context));
    webview_ = app_ ? app_->window("main")->webview : nullptr;
    return webview_ && e2e::load(webview_, site_.url("/"));
  }

  std::string eval(const std::string& body) {
    const auto result = e2e::run_script(webview_, body);
    return result.ok ? result.json : "error: " + result.error;
  }

  GtkWidget* bar() const {
    return find_widget(GTK_WIDGET(app_->window("main")->content),
                       [](GtkWidget* w) { return GTK_IS_INFO_BAR(w) && gtk_widget_get_mapped(w); });
  }
  // A button of the bar once it is on screen: by its text, or the unlabelled close button.
  GtkWidget* bar_button(const char* label) const {
    GtkWidget* shown = bar();
    if (!shown) return nullptr;
    GtkWidget* button = find_widget(shown, [&](GtkWidget* w) {
      return GTK_IS_BUTTON(w) && g_strcmp0(gtk_button_get_label(GTK_BUTTON(w)), label) == 0;
    });
    GtkAllocation at;
    if (button) gtk_widget_get_allocation(button, &at);
    return button && gtk_widget_get_mapped(button) && at.width > 1 ? button : nullptr;
  }
  std::string bar_text() const {
    GtkWidget* label = find_widget(bar(), [](GtkWidget* w) { return GTK_IS_LABEL(w) && !GTK_IS_ACCEL_LABEL(w); });
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
  }

  // Asks with a click in the page and answers in the bar with the button `label`.
  void ask_and_answer(const char* label) {
    ASSERT_TRUE(e2e::click(webview_));
    ASSERT_TRUE(e2e::run_until([&] { return bar_button(label) != nullptr; })) << "no bar";
    EXPECT_EQ(bar_text(), e2e_origin() + " wants to show notifications");
    ASSERT_TRUE(e2e::click_widget(bar_button(label)));
    ASSERT_TRUE(e2e::run_until([&] { return bar() == nullptr; })) << "the bar stayed";
  }
  static std::string origin_of(const e2e::LoopbackServer& server) {
    const std::string url = server.url("/");
    return url.substr(0, url.size() - 1);
  }
  std::string e2e_origin() const { return origin_of(site_); }

  StandInNotificationService desktop_;
  std::string identifier_;
  std::vector<std::string> folders_;
};

// Allowed, a notification reaches the desktop with the application's name and icon; its click
// brings the window back in front of another and reaches the page's handler; each side's closing
// reaches the other.
TEST_F(Notifications, AllowedOnesReachTheDesktopAndTheirClickBringsTheWindowBack) {
  ASSERT_TRUE(start_on(asking_page));
  EXPECT_EQ(eval("return Notification.permission"), "\"default\"");
  ask_and_answer("_Allow");
  ASSERT_TRUE(e2e::run_until([&] { return eval("return window.asked") == "\"granted\""; }));

  ASSERT_EQ(eval(R"JS(
    window.clicks = 0;
    window.shown = new Notification("Ada replied", {body: "Thanks <3 & see you"});
    shown.onclick = () => { clicks++; };
    shown.onclose = () => { window.closedByDesktop = true; };
    return true;)JS"), "true");
  ASSERT_TRUE(e2e::run_until([&] { return desktop_.notified.size() == 1; }));
  const Notified& first = desktop_.notified[0];
  EXPECT_EQ(first.app_name, "Vintrel");
  EXPECT_EQ(first.icon, identifier_);
  EXPECT_EQ(first.desktop_entry, identifier_);
  EXPECT_EQ(first.summary, "Ada replied");
  EXPECT_EQ(first.body, "Thanks &lt;3 &amp; see you") << "the page's text is not the desktop's markup";
  ASSERT_GE(first.actions.size(), 2u);
  EXPECT_EQ(first.actions[0], "default");

  GtkWindow* window = app_->window("main")->window;
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(other), 1400, 900);
  gtk_window_present(GTK_WINDOW(other));
  ASSERT_TRUE(e2e::run_until([&] { return e2e::stacked_above(GTK_WINDOW(other), window); }));
  desktop_.click(first.id);
  EXPECT_TRUE(e2e::run_until([&] { return eval("return clicks") == "1"; })) << "the page's onclick did not run";
  EXPECT_TRUE(e2e::run_until([&] { return e2e::stacked_above(window, GTK_WINDOW(other)); }))
      << "the window did not come to the front";
  gtk_widget_destroy(other);

  desktop_.dismiss(first.id);
  EXPECT_TRUE(e2e::run_until([&] { return eval("return window.closedByDesktop === true") == "true"; }));
  EXPECT_TRUE(desktop_.closed.empty()) << "the desktop's own closing went back to it";

  ASSERT_EQ(eval("window.second = new Notification('Bo replied'); return true"), "true");
  ASSERT_TRUE(e2e::run_until([&] { return desktop_.notified.size() == 2; }));
  ASSERT_EQ(eval("second.close(); return true"), "true");
  EXPECT_TRUE(e2e::run_until([&] { return desktop_.closed == std::vector{desktop_.notified[1].id}; }))
      << "the page's closing did not reach the desktop";
}

// Each answer, and the bar closed without one, after the app starts again on the same data folder.
TEST_F(Notifications, TheAnswerHoldsAfterARestartAndAClosedBarKeepsNothing) {
  struct Case {
    const char* button;  // null: the bar's close button
    const char* now;     // the page's answer at once
    // After a restart: Notification.permission and navigator.permissions' state (the engine
    // tells a refusal only to a page that asked), whether a notification reaches the desktop,
    // and what a new request gets: a bar, or an answer without one (null: not asked again).
    const char* permission;
    const char* state;
    bool shows;
    bool asks_again;
    const char* answer;
  };
  const Case cases[] = {
      {"_Allow", "granted", "granted", "granted", true, false, nullptr},
      {"_Block", "denied", "default", "prompt", false, false, "denied"},
      {nullptr, "denied", "default", "prompt", false, true, nullptr},
  };
  const auto quoted = [](const char* text) { return '"' + std::string(text) + '"'; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "closed");
    fresh_data_folder();
    desktop_.notified.clear();
    ASSERT_TRUE(start_on(asking_page));
    ask_and_answer(c.button);
    ASSERT_TRUE(e2e::run_until([&] { return eval("return window.asked") == quoted(c.now); }));
    app_.reset();

    ASSERT_TRUE(start_on(asking_page));
    EXPECT_EQ(eval("return Notification.permission"), quoted(c.permission));
    EXPECT_EQ(eval("return (await navigator.permissions.query({name: 'notifications'})).state"), quoted(c.state));
    // Refused by the page's process at once, with an error event; allowed, it reaches the desktop.
    ASSERT_EQ(eval("window.failed = false; new Notification('After').onerror = () => { failed = true; }; return true"),
              "true");
    if (c.shows) {
      EXPECT_TRUE(e2e::run_until([&] { return desktop_.notified.size() == 1; }));
    } else {
      EXPECT_TRUE(e2e::run_until([&] { return eval("return failed") == "true"; }));
      EXPECT_TRUE(desktop_.notified.empty());
    }
    if (c.asks_again) {
      ASSERT_TRUE(e2e::click(webview_));
      EXPECT_TRUE(e2e::run_until([&] { return bar() != nullptr; })) << "not asked again";
    } else if (c.answer) {
      ASSERT_TRUE(e2e::click(webview_));
      ASSERT_TRUE(e2e::run_until([&] { return eval("return window.asked") == quoted(c.answer); }));
      EXPECT_EQ(bar(), nullptr) << "asked again";
    }
    app_.reset();
  }
}

// The page leaving takes the question away: the request is refused for now and nothing is kept.
TEST_F(Notifications, ANewDocumentTakesTheBarAwayAndKeepsNoAnswer) {
  site_.page("/elsewhere", "<!doctype html><p>elsewhere</p>");
  ASSERT_TRUE(start_on(asking_page));
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(e2e::run_until([&] { return bar() != nullptr; }));
  ASSERT_TRUE(e2e::load(webview_, site_.url("/elsewhere")));
  EXPECT_TRUE(e2e::run_until([&] { return bar() == nullptr; })) << "the bar outlived its page";
  EXPECT_FALSE(std::filesystem::exists(folders_.back() + "/permissions.json"));
}

// A frame's request, of the site's own origin or another, is refused without a bar; the page
// around them may still ask. (A click into a frame of the page's own origin loses its activation
// on this engine and display, so that frame asks on a key press.)
TEST_F(Notifications, AFramesRequestIsRefusedWithoutABar) {
  e2e::LoopbackServer other;
  constexpr char frame_page[] = R"HTML(<!doctype html><body style="margin:0;height:100vh">
    <script>document.onkeydown = document.onclick = () => Notification.requestPermission()
      .then(p => parent.postMessage(location.origin + " " + p, "*"));</script>)HTML";
  site_.page("/frame", frame_page);
  other.page("/frame", frame_page);
  ASSERT_TRUE(start_on(R"HTML(<!doctype html><body style="margin:0">
    <iframe src="/frame" style="border:0;width:300px;height:150px"></iframe><iframe src=")HTML" +
                       other.url("/frame") + R"HTML(" style="border:0;width:300px;height:150px"></iframe>
    <div style="height:100vh"></div>
    <script>
    window.answers = []; window.asked = null;
    onmessage = event => answers.push(event.data);
    document.onclick = () => Notification.requestPermission().then(p => { window.asked = p; });
    </script>)HTML"));

  ASSERT_EQ(eval("frames[0].focus(); return true"), "true");
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_a));
  ASSERT_TRUE(e2e::run_until([&] { return eval("return answers.length") == "1"; })) << "no answer: the person was asked";
  ASSERT_TRUE(e2e::click_at(webview_, 450, 75));
  ASSERT_TRUE(e2e::run_until([&] { return eval("return answers.length") == "2"; })) << "no answer: the person was asked";
  std::vector<std::string> refused{e2e_origin() + " denied", origin_of(other) + " denied"};
  EXPECT_EQ(eval("return answers"), nlohmann::json(refused).dump());
  EXPECT_EQ(bar(), nullptr);

  ASSERT_TRUE(e2e::click_at_fraction(webview_, 0.5, 0.8));
  EXPECT_TRUE(e2e::run_until([&] { return bar() != nullptr; })) << "the site's main frame could not ask";
}

}  // namespace
