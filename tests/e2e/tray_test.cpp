// Tray icons on the real engine and a private session bus (CTest runs these under
// dbus-run-session). A stand-in status notifier watcher of our own, on a thread of its own as a
// desktop's would be in a process of its own, takes the icons' registrations; the test then plays
// the desktop's host over D-Bus: it reads the icon, lays out and clicks its menu, and presses it.
#include "app_fixture.hpp"

#include <gobject_ptr.hpp>
#include <status_notifier.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using nlohmann::json;

constexpr char watcher_name[] = "org.kde.StatusNotifierWatcher";

using casement::gtk::GVariantPtr;

// A GVariant as JSON: tuples and arrays as arrays, a{sv} as objects, variants as what they hold.
json to_json(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariantPtr inner(g_variant_get_variant(value));
    return to_json(inner.get());
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) return bool(g_variant_get_boolean(value));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE)) return g_variant_get_byte(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
    return g_variant_get_string(value, nullptr);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE("a{sv}"))) {
    json out = json::object();
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    const gchar* key = nullptr;
    GVariant* item = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &key, &item)) {
      out[key] = to_json(item);
      g_variant_unref(item);
    }
    return out;
  }
  json out = json::array();
  GVariantIter iter;
  g_variant_iter_init(&iter, value);
  while (GVariant* child = g_variant_iter_next_value(&iter)) {
    out.push_back(to_json(child));
    g_variant_unref(child);
  }
  return out;
}

// The session bus's address, from the environment dbus-run-session sets.
std::string session_address() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address ? address : "";
}

GDBusConnection* connect(const std::string& address) {
  return g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// Owns org.kde.StatusNotifierWatcher and records the names items register, answering from its
// own thread and main context so that the shell's bounded calls to it are answered meanwhile.
class StandInWatcher {
public:
  StandInWatcher() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return started; });
  }
  ~StandInWatcher() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  std::vector<std::string> registered() {
    std::lock_guard lock(mutex_);
    return registered_;
  }
  bool owns_name = false;  // set before the constructor returns

private:
  void run() {
    g_main_context_push_thread_default(context_);
    GDBusConnection* connection = connect(session_address());
    static constexpr char xml[] = R"XML(<node>
      <interface name="org.kde.StatusNotifierWatcher">
        <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
        <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
        <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
        <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
        <property name="ProtocolVersion" type="i" access="read"/>
      </interface></node>)XML";
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    static constexpr GDBusInterfaceVTable vtable{
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
          auto& watcher = *static_cast<StandInWatcher*>(self);
          if (std::string_view(method) == "RegisterStatusNotifierItem") {
            const gchar* service = nullptr;
            g_variant_get(parameters, "(&s)", &service);
            std::lock_guard lock(watcher.mutex_);
            watcher.registered_.emplace_back(service);
          }
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
            GError**, gpointer self) -> GVariant* {
          auto& watcher = *static_cast<StandInWatcher*>(self);
          const std::string_view name = property;
          if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
          if (name == "ProtocolVersion") return g_variant_new_int32(0);
          std::lock_guard lock(watcher.mutex_);
          std::vector<const char*> names;
          for (const auto& each : watcher.registered_) names.push_back(each.c_str());
          return g_variant_new_strv(names.data(), static_cast<gssize>(names.size()));
        },
        nullptr,
        {}};
    guint object = connection ? g_dbus_connection_register_object(connection, "/StatusNotifierWatcher",
                                                                  node->interfaces[0], &vtable, this,
                                                                  nullptr, nullptr)
                              : 0;
    g_dbus_node_info_unref(node);
    GVariant* reply = object ? g_dbus_connection_call_sync(
                                   connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", watcher_name, 4u),
                                   G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                             : nullptr;
    guint32 result = 0;
    if (reply) g_variant_get(reply, "(u)", &result), g_variant_unref(reply);
    {
      std::lock_guard lock(mutex_);
      owns_name = result == 1;
      started = true;
    }
    ready_.notify_all();
    g_main_loop_run(loop_);
    // Closing the connection gives the name up, as a desktop's watcher that ends would.
    if (object) g_dbus_connection_unregister_object(connection, object);
    if (connection) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_main_context_pop_thread_default(context_);
  }

  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started = false;
  std::vector<std::string> registered_;
};

class TrayIcons : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    if (session_address().empty()) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    host_ = connect(session_address());
    ASSERT_TRUE(host_);
    // Signals from the shell's tray icons, as a desktop's host hears them.
    subscription_ = g_dbus_connection_signal_subscribe(
        host_, nullptr, nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* signal,
            GVariant* parameters, gpointer self) {
          static_cast<TrayIcons*>(self)->signals_.push_back({std::string(path) + " " + signal, to_json(parameters)});
        },
        this, +[](gpointer self) { static_cast<TrayIcons*>(self)->subscribed_ = false; });
    subscribed_ = true;
    ASSERT_TRUE(start());
    ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  }
  void TearDown() override {
    app_.reset();
    if (subscribed_) {
      // Signals already queued for this fixture are dropped before it goes.
      g_dbus_connection_signal_unsubscribe(host_, subscription_);
      e2e::run_until([&] { return !subscribed_; });
    }
    if (host_) {
      g_dbus_connection_close_sync(host_, nullptr, nullptr);
      g_object_unref(host_);
    }
  }

  // Runs a page script with `invoke` at hand and the page's `menu` and `tray` events collected
  // in window.got.
  json page(const std::string& body) {
    const auto result = e2e::run_script(webview_, R"JS(
      const invoke = window.__CASEMENT__.invoke;
      if (!window.got) {
        window.got = [];
        await window.__CASEMENT__.event.listen("menu", e => window.got.push(["menu", e.payload]));
        await window.__CASEMENT__.event.listen("tray", e => window.got.push(["tray", e.payload]));
      }
    )JS" + body);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json) : json();
  }
  json got() { return page("return window.got;"); }

  // A call from the host's side, waited for on the main loop, where the shell answers it. Null
  // (with the reason in the test's failures) when it fails.
  GVariantPtr call(const std::string& destination, const char* path, const char* interface,
                   const char* method, GVariant* parameters) {
    struct Wait {
      bool done = false;
      GVariant* reply = nullptr;
      std::string error;
    } wait;
    g_dbus_connection_call(
        host_, destination.c_str(), path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr,
        +[](GObject* connection, GAsyncResult* result, gpointer data) {
          auto& wait = *static_cast<Wait*>(data);
          GError* error = nullptr;
          wait.reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
          if (error) wait.error = error->message, g_error_free(error);
          wait.done = true;
        },
        &wait);
    e2e::run_until([&] { return wait.done; });
    EXPECT_TRUE(wait.reply) << method << ": " << wait.error;
    return GVariantPtr(wait.reply);
  }
  json item_properties(const std::string& service) {
    auto reply = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                      g_variant_new("(s)", "org.kde.StatusNotifierItem"));
    return reply ? to_json(reply.get()).at(0) : json();
  }
  // The menu's layout as [revision, [id, properties, children]].
  json menu_layout(const std::string& service) {
    auto reply = call(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                      g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    return reply ? to_json(reply.get()) : json();
  }
  bool owned(const std::string& name) {
    auto reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "NameHasOwner", g_variant_new("(s)", name.c_str()));
    return reply && to_json(reply.get()).at(0).get<bool>();
  }
  // Waits until the name has an owner, or has none, as `wanted` says.
  bool owned_becomes(const std::string& name, bool wanted) {
    return e2e::run_until([&] { return owned(name) == wanted; });
  }
  // Waits for the signal, with parameters that `fits` takes when given.
  bool signalled(const std::string& what, const std::function<bool(const json&)>& fits = {}) {
    return e2e::run_until([&] {
      return std::any_of(signals_.begin(), signals_.end(),
                         [&](const auto& s) { return s.first == what && (!fits || fits(s.second)); });
    });
  }
  json last_signal(const std::string& what) const {
    for (auto it = signals_.rbegin(); it != signals_.rend(); ++it)
      if (it->first == what) return it->second;
    return nullptr;
  }

  GDBusConnection* host_ = nullptr;
  guint subscription_ = 0;
  bool subscribed_ = false;
  std::vector<std::pair<std::string, json>> signals_;
};

// The labels of a dbusmenu layout node's children: a label, "-" for a separator, or [label,
// children] for a submenu; a check entry's label carries its state as " [x]" or " [ ]".
json labels(const json& node) {
  json out = json::array();
  for (const auto& child : node.at(2)) {
    const json& properties = child.at(1);
    if (properties.value("type", "") == "separator") {
      out.push_back("-");
      continue;
    }
    std::string label = properties.value("label", "");
    if (properties.value("toggle-type", "") == "checkmark")
      label += properties.value("toggle-state", 0) == 1 ? " [x]" : " [ ]";
    out.push_back(properties.value("children-display", "") == "submenu" ? json{label, labels(child)} : json(label));
  }
  return out;
}

// The id of the entry labelled `label` anywhere below the node; -1 when there is none.
int entry_id(const json& node, const std::string& label) {
  for (const auto& child : node.at(2)) {
    if (child.at(1).value("label", "") == label) return child.at(0).get<int>();
    if (const int found = entry_id(child, label); found >= 0) return found;
  }
  return -1;
}

TEST_F(TrayIcons, TheDesktopSeesTheIconAndItsMenuAndItsClicksReachThePage) {
  StandInWatcher watcher;
  ASSERT_TRUE(watcher.owns_name);
  const json made = page(R"JS(
    const logo = await invoke("plugin:image|new", { rgba: [255, 0, 0, 255, 0, 0, 255, 128], width: 2, height: 1 });
    const entry = async (kind, options) => [(await invoke("plugin:menu|new", { kind, options }))[0], kind];
    const hello = await entry("item", { id: "hello", text: "Hello" });
    const wrap = await entry("check", { id: "wrap", text: "Wrap_Lines", checked: true });
    const line = await entry("predefined", { item: "separator" });
    const more = await entry("submenu", { text: "More", items: [await entry("item", { id: "deep", text: "Deep" })] });
    const bar = await entry("menu", { items: [hello, wrap, line, more] });
    window.hello = hello[0];
    window.bar = bar[0];
    const made = await invoke("plugin:tray|new", { options: {
        id: "status", icon: logo, menu: bar, tooltip: "Tip", title: "Vintrel tray" } });
    window.tray = made[0];
    return made;
  )JS");
  ASSERT_TRUE(made.is_array()) << made;
  EXPECT_EQ(made.at(1), "status");
  const json rid = made.at(0);

  ASSERT_TRUE(e2e::run_until([&] { return watcher.registered().size() == 1; }));
  const std::string service = watcher.registered().at(0);
  EXPECT_EQ(service, "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1");
  EXPECT_TRUE(owned(service));

  const json properties = item_properties(service);
  EXPECT_EQ(properties.value("Category", ""), "ApplicationStatus");
  EXPECT_EQ(properties.value("Id", ""), "status");
  EXPECT_EQ(properties.value("Title", ""), "Vintrel tray");
  EXPECT_EQ(properties.value("Status", ""), "Active");
  EXPECT_EQ(properties.value("ItemIsMenu", false), true);
  EXPECT_EQ(properties.value("Menu", ""), "/MenuBar");
  // ARGB in network byte order, not premultiplied.
  EXPECT_EQ(properties.value("IconPixmap", json()), json::parse("[[2, 1, [255, 255, 0, 0, 128, 0, 0, 255]]]"));
  EXPECT_EQ(properties.value("ToolTip", json()), json::parse(R"(["", [], "Tip", ""])"));

  const json layout = menu_layout(service);
  ASSERT_EQ(layout.size(), 2u) << layout;
  EXPECT_EQ(labels(layout.at(1)), json::parse(R"(["Hello", "Wrap__Lines [x]", "-", ["More", ["Deep"]]])"));
  const int hello = entry_id(layout.at(1), "Hello");
  ASSERT_GT(hello, 0);

  // The host reports a click on an entry, then presses on the icon.
  ASSERT_TRUE(call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                   g_variant_new("(isvu)", hello, "clicked", g_variant_new_int32(0), 0u)));
  ASSERT_TRUE(call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 20)));
  ASSERT_TRUE(call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "SecondaryActivate",
                   g_variant_new("(ii)", 3, 4)));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 3; })) << got();
  const auto press = [&](const char* button, int x, int y) {
    return json{"tray", {{"id", "status"}, {"rid", rid}, {"type", "Click"}, {"button", button},
                         {"position", {{"x", x}, {"y", y}}}}};
  };
  EXPECT_EQ(got(), json::array({json{"menu", "hello"}, press("Left", 10, 20), press("Middle", 3, 4)}));

  // The page changes the menu and the icon: the host is told, and reads the new state.
  const auto revision = layout.at(0).get<std::uint32_t>();
  page(R"JS(
    await invoke("plugin:menu|set_text", { rid: window.hello, kind: "item", text: "Hi" });
    await invoke("plugin:tray|set_title", { rid: window.tray, title: "Renamed" });
    await invoke("plugin:tray|set_visible", { rid: window.tray, visible: false });
    return null;
  )JS");
  ASSERT_TRUE(signalled("/MenuBar LayoutUpdated",
                        [&](const json& p) { return p.at(0).get<std::uint32_t>() > revision; }));
  const json changed = menu_layout(service);
  EXPECT_EQ(labels(changed.at(1)).at(0), "Hi");

  // An entry keeps its id while it stays in the menu and an id is never given to another, so a
  // click the host sends against an older layout reaches the entry it named even after an entry
  // was put before it.
  page(R"JS(
    const first = (await invoke("plugin:menu|new", { kind: "item", options: { id: "first", text: "First" } }))[0];
    await invoke("plugin:menu|prepend", { rid: window.bar, kind: "menu", items: [[first, "item"]] });
    return null;
  )JS");
  const auto changed_revision = changed.at(0).get<std::uint32_t>();
  ASSERT_TRUE(signalled("/MenuBar LayoutUpdated",
                        [&](const json& p) { return p.at(0).get<std::uint32_t>() > changed_revision; }));
  const json grown = menu_layout(service);
  EXPECT_EQ(labels(grown.at(1)).at(0), "First");
  EXPECT_EQ(entry_id(grown.at(1), "Hi"), hello);
  ASSERT_TRUE(call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                   g_variant_new("(isvu)", hello, "clicked", g_variant_new_int32(0), 0u)));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 4; })) << got();
  EXPECT_EQ(got().at(3), (json{"menu", "hello"}));
  ASSERT_TRUE(signalled("/StatusNotifierItem NewTitle"));
  ASSERT_TRUE(signalled("/StatusNotifierItem NewStatus"));
  EXPECT_EQ(last_signal("/StatusNotifierItem NewStatus"), json::array({"Passive"}));
  EXPECT_EQ(item_properties(service).value("Title", ""), "Renamed");

  // Closing the icon's resource takes it off the bus, which is how the desktop learns it went.
  EXPECT_EQ(page("return await invoke('plugin:resources|close', { rid: window.tray });"), nullptr);
  EXPECT_TRUE(owned_becomes(service, false));
}

TEST_F(TrayIcons, TheIconRegistersWithANewWatcherAndANewDocumentTakesItOff) {
  auto watcher = std::make_unique<StandInWatcher>();
  ASSERT_TRUE(watcher->owns_name);
  const json made = page(R"JS(return await invoke("plugin:tray|new", { options: { menuOnLeftClick: false } });)JS");
  ASSERT_TRUE(made.is_array()) << made;
  ASSERT_TRUE(e2e::run_until([&] { return watcher->registered().size() == 1; }));
  const std::string service = watcher->registered().at(0);
  // Without a menu, the host is told there is none and a right click comes to the page.
  const json properties = item_properties(service);
  EXPECT_EQ(properties.value("Menu", ""), "/");
  EXPECT_EQ(properties.value("ItemIsMenu", true), false);
  ASSERT_TRUE(call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu", g_variant_new("(ii)", 5, 6)));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 1; })) << got();
  EXPECT_EQ(got().at(0).at(1).at("button"), "Right");

  // The desktop's watcher ends and another takes its place (a panel restarting): the icon
  // registers with it.
  watcher.reset();
  ASSERT_TRUE(owned_becomes(watcher_name, false));
  watcher = std::make_unique<StandInWatcher>();
  ASSERT_TRUE(watcher->owns_name);
  ASSERT_TRUE(e2e::run_until([&] { return watcher->registered().size() == 1; }));
  EXPECT_EQ(watcher->registered().at(0), service);

  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/index.html"));
  EXPECT_TRUE(owned_becomes(service, false));
  EXPECT_EQ(app_->shell().resources().size(), 0u);
}

TEST_F(TrayIcons, WithoutAWatcherThePageIsToldTheDesktopHasNoHost) {
  // A watcher of an earlier test may still be letting go of the name.
  ASSERT_TRUE(owned_becomes(watcher_name, false));
  const json answer = page(R"JS(
    try { return await invoke("plugin:tray|new", {}); } catch (reason) { return reason; }
  )JS");
  EXPECT_EQ(answer, "the desktop has no status notifier host for tray icons (no "
                    "org.kde.StatusNotifierWatcher on the session bus)");
  EXPECT_EQ(app_->shell().resources().size(), 0u);
}

// A session bus that takes the connection and never answers (a socket nobody accepts on) must not
// hold the windows: opening an icon's connection gives up as every call on it does.
TEST(TrayBus, ABusThatNeverAnswersIsGivenUp) {
  char directory[] = "/tmp/casement-silent-bus-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/bus";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

  // On a thread of its own, so that a connection that never gives up fails the test rather than
  // stopping the run.
  auto made = std::make_shared<std::promise<std::string>>();
  auto answer = made->get_future();
  std::thread([made] {
    auto icon = casement::gtk::create_status_notifier_item({}, {}, {}, 1);
    const auto* failure = std::get_if<std::string>(&icon);
    made->set_value(failure ? *failure : "an icon was made");
  }).detach();
  const bool settled = answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;

  if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  close(listener);
  unlink(path.c_str());
  rmdir(directory);
  ASSERT_TRUE(settled) << "opening the session bus never gave up";
  EXPECT_EQ(answer.get(), "no session bus for tray icons: the session bus did not answer within 2 s");
}

}  // namespace
