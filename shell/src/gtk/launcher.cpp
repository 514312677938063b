/*
 * Opens URLs and paths with the desktop's default handlers and shows items in the file manager,
 * without blocking the caller on either. State travels through GIO's callbacks as a heap object:
 * each step releases its unique_ptr into the next call, and the callback takes it back first
 * thing, so early returns free it. Every path ends in one call of Done, with no value for success
 * or with the error's text. A reveal goes from on_queried to on_bus to on_shown, and falls back to
 * launch when the bus or the file manager fails.
 */
#include "gobject_ptr.hpp"

#include "backend/platform.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace casement::opener {
namespace {

using gtk::GObjectPtr;

// Consumes the error. Null becomes no value, which Done reads as success, so a finish call's error
// can be passed on without testing it.
std::optional<std::string> take_error(GError* error) {
  if (!error) return std::nullopt;
  std::string text = error->message;
  g_error_free(error);
  return text;
}

std::string uri_of(GFile* file) {
  char* uri = g_file_get_uri(file);
  std::string out = uri;
  g_free(uri);
  return out;
}

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launcher::Done> done(static_cast<Launcher::Done*>(data));
  GError* error = nullptr;
  g_app_info_launch_default_for_uri_finish(result, &error);
  (*done)(take_error(error));
}

// Hands the URI to the desktop's default handler for its scheme: no shell, no command line.
void launch(const std::string& uri, Launcher::Done done) {
  // This refusal calls Done before launch returns, whereas a valid URI is answered later from the
  // main loop.
  if (!g_uri_is_valid(uri.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    done("Not a valid URI: " + uri);
    return;
  }
  // Without a display the context stays null and the launch goes ahead without one.
  GObjectPtr<GAppLaunchContext> context;
  if (GdkDisplay* display = gdk_display_get_default())
    context.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  g_app_info_launch_default_for_uri_async(uri.c_str(), context.get(), nullptr, on_launched,
                                          new Launcher::Done(std::move(done)));
}

// Revealing walks three asynchronous steps: the item must exist, the session bus is looked up,
// the file manager is asked to show the item; when it cannot, the folder holding it is opened.
struct Reveal {
  std::string path;
  std::string uri;
  // Stays empty when the path has no parent, as for "/"; open_folder_instead then reports failure.
  std::string folder_uri;
  Launcher::Done done;
};

void open_folder_instead(std::unique_ptr<Reveal> job) {
  if (job->folder_uri.empty()) job->done("No file manager could show " + job->path);
  else launch(job->folder_uri, std::move(job->done));
}

void on_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> job(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) {
    g_variant_unref(reply);
    job->done(std::nullopt);
    return;
  }
  g_error_free(error);
  open_folder_instead(std::move(job));
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> job(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, &error));
  if (!bus) {
    g_error_free(error);
    open_folder_instead(std::move(job));
    return;
  }
  const char* uris[] = {job->uri.c_str(), nullptr};
  // The new variant is floating and the D-Bus call below takes it over, so it is not released
  // here.
  GVariant* items = g_variant_new("(^ass)", uris, "");
  // The timeout is in milliseconds: no answer within 5 seconds counts as a failure and leads to
  // the folder. The pending call holds its own reference to the bus.
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", items, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_shown, job.release());
}

void on_queried(GObject* file, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> job(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GObjectPtr<GFileInfo> info(g_file_query_info_finish(G_FILE(file), result, &error));
  if (!info) {
    // Tested before take_error, which frees the error. A missing item gets a fixed text with its
    // path, other failures GLib's message.
    const bool missing = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    auto text = take_error(error);
    job->done(missing ? "No such file or directory: " + job->path : *text);
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, job.release());
}

class DesktopLauncher final : public Launcher {
public:
  void open_url(std::string_view url, Done done) override { launch(std::string(url), std::move(done)); }

  void open_path(std::string_view path, Done done) override {
    GObjectPtr<GFile> file(g_file_new_for_path(std::string(path).c_str()));
    launch(uri_of(file.get()), std::move(done));
  }

  void reveal_item_in_dir(std::string_view path, Done done) override {
    GObjectPtr<GFile> file(g_file_new_for_path(std::string(path).c_str()));
    auto job = std::make_unique<Reveal>(Reveal{std::string(path), uri_of(file.get()), {}, std::move(done)});
    if (GObjectPtr<GFile> parent{g_file_get_parent(file.get())}) job->folder_uri = uri_of(parent.get());
    // Only whether the query succeeds matters, so it asks for a single attribute and on_queried
    // never reads it.
    g_file_query_info_async(file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE,
                            G_PRIORITY_DEFAULT, nullptr, on_queried, job.release());
  }
};

}  // namespace
}  // namespace casement::opener

namespace casement::backend {

std::unique_ptr<opener::Launcher> system_launcher() {
  return std::make_unique<opener::DesktopLauncher>();
}

}  // namespace casement::backend
