#include <casement/opener.hpp>

#include <gio/gio.h>

#include <string>

namespace casement::opener {
namespace {

std::optional<std::string> take_error(GError* error) {
  if (!error) return std::nullopt;
  std::string text = error->message;
  g_error_free(error);
  return text;
}

// Uses the desktop's default handlers through GIO: no shell, no command line.
class DesktopLauncher final : public Launcher {
public:
  std::optional<std::string> open_url(std::string_view url) override {
    const std::string text(url);
    GError* error = nullptr;
    g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error);
    return take_error(error);
  }

  std::optional<std::string> open_path(std::string_view path) override {
    GFile* file = g_file_new_for_path(std::string(path).c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    auto result = open_url(uri);
    g_free(uri);
    return result;
  }

  std::optional<std::string> reveal_item_in_dir(std::string_view path) override {
    GFile* file = g_file_new_for_path(std::string(path).c_str());
    if (!g_file_query_exists(file, nullptr)) {
      g_object_unref(file);
      return "no such file or directory: " + std::string(path);
    }
    char* uri = g_file_get_uri(file);
    auto shown = show_in_file_manager(uri);
    g_free(uri);
    if (!shown) {
      g_object_unref(file);
      return std::nullopt;
    }
    // No file manager on the session bus: open the folder that holds the item instead.
    GFile* parent = g_file_get_parent(file);
    g_object_unref(file);
    if (!parent) return shown;
    char* folder = g_file_get_uri(parent);
    g_object_unref(parent);
    auto opened = open_url(folder);
    g_free(folder);
    return opened;
  }

private:
  static std::optional<std::string> show_in_file_manager(const char* uri) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) return take_error(error);
    const char* uris[] = {uri, nullptr};
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (result) g_variant_unref(result);
    return take_error(error);
  }
};

}  // namespace

std::unique_ptr<Launcher> platform_launcher() { return std::make_unique<DesktopLauncher>(); }

std::unique_ptr<Plugin> init(Settings settings) { return init(settings, platform_launcher()); }

}  // namespace casement::opener
