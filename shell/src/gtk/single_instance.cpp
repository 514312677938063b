#include "single_instance.hpp"

#include <string>

namespace casement::gtk {
namespace {

// The activation token (Wayland) or startup id (X11) a start carries from the desktop to the
// running instance, which needs it to take the focus.
constexpr const char* token_variables[] = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};
constexpr char token_key[] = "activation-token";

struct CasementInstance {
  GApplication parent;
  std::string* token;  // from the last start that asked, until its "activate" has run
};
struct CasementInstanceClass {
  GApplicationClass parent_class;
};

G_DEFINE_TYPE(CasementInstance, casement_instance, G_TYPE_APPLICATION)

// In the start that asks: what the desktop gave it goes along.
void add_platform_data(GApplication* application, GVariantBuilder* data) {
  G_APPLICATION_CLASS(casement_instance_parent_class)->add_platform_data(application, data);
  for (const char* variable : token_variables)
    if (const char* token = g_getenv(variable); token && *token) {
      g_variant_builder_add(data, "{sv}", token_key, g_variant_new_string(token));
      return;
    }
}

// In the running one, before its "activate".
void before_emit(GApplication* application, GVariant* data) {
  G_APPLICATION_CLASS(casement_instance_parent_class)->before_emit(application, data);
  const char* token = nullptr;
  *reinterpret_cast<CasementInstance*>(application)->token =
      g_variant_lookup(data, token_key, "&s", &token) ? token : "";
}

void casement_instance_finalize(GObject* object) {
  delete reinterpret_cast<CasementInstance*>(object)->token;
  G_OBJECT_CLASS(casement_instance_parent_class)->finalize(object);
}

void casement_instance_class_init(CasementInstanceClass* type) {
  G_APPLICATION_CLASS(type)->add_platform_data = add_platform_data;
  G_APPLICATION_CLASS(type)->before_emit = before_emit;
  G_OBJECT_CLASS(type)->finalize = casement_instance_finalize;
}

void casement_instance_init(CasementInstance* instance) { instance->token = new std::string; }

}  // namespace

std::string activation_token(GApplication* instance) {
  return *reinterpret_cast<CasementInstance*>(instance)->token;
}

std::variant<GObjectPtr<GApplication>, backend::AlreadyRunning> claim_instance(
    const std::string& identifier) {
  if (!g_application_id_is_valid(identifier.c_str())) {
    g_message("casement: \"%s\" cannot name the application on the session bus: every start "
              "opens its own window",
              identifier.c_str());
    return GObjectPtr<GApplication>();
  }
  GObjectPtr<GApplication> application(G_APPLICATION(g_object_new(
      casement_instance_get_type(), "application-id", identifier.c_str(), "flags",
      G_APPLICATION_DEFAULT_FLAGS, nullptr)));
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
