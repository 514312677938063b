// The desktop launcher: its checks before anything is started, and the file manager's D-Bus call
// against a stand-in on a private session bus. Nothing here opens a handler or a file manager.
#include "backend/platform.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace {

// Runs the default main context until the launcher reports, for ten seconds at most.
template <typename Start>
std::optional<std::optional<std::string>> outcome_of(Start start) {
  // The outer optional says whether the launcher reported at all, the inner one whether it
  // reported an error. An empty result therefore means ten seconds passed, while a present but
  // empty inner value means success.
  std::optional<std::optional<std::string>> outcome;
  bool late = false;
  // The loop below blocks inside each iteration, so the timer is also what wakes it when the
  // launcher stays silent.
  const guint timer = g_timeout_add_seconds(10, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &late);
  // A launcher that answers before `start` returns is handled too: the loop then never runs.
  start([&](std::optional<std::string> error) { outcome = std::move(error); });
  while (!outcome && !late) g_main_context_iteration(nullptr, TRUE);
  // When the timer has fired, G_SOURCE_REMOVE has already destroyed the source, and removing it a
  // second time would log a GLib critical.
  if (!late) g_source_remove(timer);
  return outcome;
}

TEST(DesktopLauncher, RefusesWhatItCannotOpen) {
  const auto launcher = casement::backend::system_launcher();
  // `%zz` is not a percent escape, since those take two hex digits.
  const auto bad_uri = outcome_of([&](auto done) { launcher->open_url("https://example.org/%zz", done); });
  ASSERT_TRUE(bad_uri);
  EXPECT_EQ(*bad_uri, "Not a valid URI: https://example.org/%zz");

  const auto missing = outcome_of(
      [&](auto done) { launcher->reveal_item_in_dir("/nonexistent-casement-test/item.txt", done); });
  ASSERT_TRUE(missing) << "no answer within ten seconds";
  EXPECT_EQ(*missing, "No such file or directory: /nonexistent-casement-test/item.txt");
}

// Stands in for the file manager: owns its name on the bus and records what it is asked to show.
struct FileManager {
  std::vector<std::string> shown;
};

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  if (g_strcmp0(method, "ShowItems") == 0) {
    const char** uris = nullptr;
    const char* startup = nullptr;
    // `^a&s` allocates only the array and `&s` nothing; the strings stay owned by `parameters`.
    // Hence one g_free of the array, and copies into `shown`.
    g_variant_get(parameters, "(^a&s&s)", &uris, &startup);
    for (auto** uri = uris; *uri; ++uri) static_cast<FileManager*>(data)->shown.emplace_back(*uri);
    g_free(uris);
  }
  // Every call gets an empty reply, so a caller waiting for the answer can finish.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

TEST(DesktopLauncher, AsksTheFileManagerToShowTheItem) {
  char* daemon = g_find_program_in_path("dbus-daemon");
  if (!daemon) GTEST_SKIP() << "no dbus-daemon for a private session bus";
  g_free(daemon);
  // Bringing the test bus up points the session bus address of this process at it, so it has to
  // happen before anything connects.
  GTestDBus* test_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(test_bus);

  FileManager file_manager;
  {
    // The inner scope drops the launcher and this connection before g_test_dbus_down, which waits
    // for the shared session connection to go away.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(bus);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>",
        nullptr);
    const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so whoever finds the name finds the
    // object as well. Calls arrive through the main context that outcome_of runs, on this same
    // thread, so `shown` needs no lock.
    const guint object = g_dbus_connection_register_object(
        bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, &file_manager, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    ASSERT_TRUE(owned);
    g_variant_unref(owned);

    const auto launcher = casement::backend::system_launcher();
    const auto outcome = outcome_of([&](auto done) { launcher->reveal_item_in_dir("/tmp", done); });
    ASSERT_TRUE(outcome) << "no answer within ten seconds";
    // Reported, and without an error.
    EXPECT_EQ(*outcome, std::nullopt);
    // The plain path `/tmp` must reach the file manager as a URI, and exactly once.
    EXPECT_EQ(file_manager.shown, std::vector<std::string>{"file:///tmp"});

    g_dbus_connection_unregister_object(bus, object);
    g_dbus_node_info_unref(node);
    g_object_unref(bus);
  }
  g_test_dbus_down(test_bus);
  g_object_unref(test_bus);
}

}  // namespace
