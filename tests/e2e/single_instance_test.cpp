// One process of the application at a time, on a private session bus (CTest runs these under
// dbus-run-session): the app under test holds the identifier's name, and the built program,
// started again meanwhile, only wakes it.
#include "app_fixture.hpp"

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

namespace {

class SingleInstance : public e2e::AppTest {};

// Another window of the desktop is in front: a second start brings the app's window back to the
// front, handing it the startup id the desktop gave the start, and ends with status 0, without a
// window of its own.
TEST_F(SingleInstance, ASecondStartShowsTheRunningWindowAndEnds) {
  ASSERT_TRUE(start());
  GtkWindow* window = app_->window("main")->window;
  ASSERT_TRUE(e2e::run_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));

  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(other), 1400, 900);
  gtk_window_present(GTK_WINDOW(other));
  ASSERT_TRUE(e2e::run_until([&] { return e2e::stacked_above(GTK_WINDOW(other), window); }));

  // Vintrel itself, with the same identifier; it must not wait on this process's loop.
  const std::string program = (test_support::bin_dir() / "orvanta").string();
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
  g_subprocess_launcher_setenv(launcher, "DESKTOP_STARTUP_ID", "second-start_TIME4242", TRUE);
  GError* failure = nullptr;
  GSubprocess* second =
      g_subprocess_launcher_spawn(launcher, &failure, program.c_str(), nullptr);
  g_object_unref(launcher);
  ASSERT_TRUE(second) << failure->message;
  // Its end is seen by a child watch on this loop.
  const bool ended = e2e::run_until([&] { return g_subprocess_get_identifier(second) == nullptr; });
  if (!ended) g_subprocess_force_exit(second);
  g_subprocess_wait(second, nullptr, nullptr);
  EXPECT_TRUE(ended) << "the second start kept running";
  EXPECT_TRUE(g_subprocess_get_if_exited(second));
  EXPECT_EQ(g_subprocess_get_exit_status(second), 0);
  g_object_unref(second);

  EXPECT_TRUE(e2e::run_until([&] { return e2e::stacked_above(window, GTK_WINDOW(other)); }))
      << "the running window did not come to the front";
  EXPECT_EQ(e2e::window_property(window, "_NET_STARTUP_ID"), "second-start_TIME4242");
  EXPECT_EQ(app_->windows().size(), 1u);
  gtk_widget_destroy(other);
}

}  // namespace
