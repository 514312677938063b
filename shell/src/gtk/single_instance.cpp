#include "single_instance.hpp"

namespace casement::gtk {

std::variant<GObjectPtr<GApplication>, backend::AlreadyRunning> claim_instance(
    const std::string& identifier) {
  if (!g_application_id_is_valid(identifier.c_str())) {
    g_message("casement: \"%s\" cannot name the application on the session bus: every start "
              "opens its own window",
              identifier.c_str());
    return GObjectPtr<GApplication>();
  }
  GObjectPtr<GApplication> application(
      g_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GError* failure = nullptr;
  if (!g_application_register(application.get(), nullptr, &failure)) {
    const GErrorPtr error(failure);
    g_message("casement: every start opens its own window: %s", error->message);
    return GObjectPtr<GApplication>();
  }
  if (!g_application_get_is_remote(application.get())) return application;
  g_application_activate(application.get());
  // The request is only queued: it must be on the bus before this process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application.get()))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  return backend::AlreadyRunning{};
}

}  // namespace casement::gtk
