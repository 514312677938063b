#include "status_notifier.hpp"

#include "dbus_menu.hpp"
#include "gobject_ptr.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace casement::gtk {
namespace {

constexpr char item_xml[] = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)XML";

constexpr char item_interface[] = "org.kde.StatusNotifierItem";
constexpr char item_path[] = "/StatusNotifierItem";
constexpr char menu_path[] = "/MenuBar";
constexpr char watcher_name[] = "org.kde.StatusNotifierWatcher";
constexpr char watcher_path[] = "/StatusNotifierWatcher";
// Long enough for a busy desktop, short enough that a stuck one does not freeze the windows.
constexpr int call_timeout_ms = 2000;

// A bounded call on the bus itself or another peer; its reply, or the failure in words.
std::variant<GVariantPtr, std::string> call(GDBusConnection* connection, const char* destination,
                                            const char* path, const char* interface,
                                            const char* method, GVariant* parameters,
                                            const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(connection, destination, path, interface, method,
                                                parameters, G_VARIANT_TYPE(reply_type),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, call_timeout_ms,
                                                nullptr, &error);
  if (!reply) {
    GErrorPtr owned(error);
    if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
    return std::string(error->message);
  }
  return GVariantPtr(reply);
}

std::variant<GVariantPtr, std::string> call_bus(GDBusConnection* connection, const char* method,
                                                GVariant* parameters, const char* reply_type) {
  return call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              method, parameters, reply_type);
}

// The session bus on a connection of its own, or why not. Bounded like the calls on it: a bus that
// takes the connection but never answers would otherwise hold the windows for good. GLib has no
// timeout for opening a connection, so a watchdog cancels it.
std::variant<GDBusConnection*, std::string> open_session_bus() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) {
    GErrorPtr owned(error);
    return std::string(error->message);
  }
  const GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  std::mutex mutex;
  std::condition_variable opened;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!opened.wait_for(lock, std::chrono::milliseconds(call_timeout_ms), [&] { return done; }))
      g_cancellable_cancel(cancellable.get());
  });
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable.get(), &error);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  opened.notify_one();
  watchdog.join();
  g_free(address);
  if (connection) return connection;
  GErrorPtr owned(error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return "the session bus did not answer within " + std::to_string(call_timeout_ms / 1000) + " s";
  return std::string(error->message);
}

// The icon as status notifier pixmaps: ARGB32 in network byte order, not premultiplied.
GVariant* pixmaps(const RgbaImage* icon) {
  GVariantBuilder out;
  g_variant_builder_init(&out, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    std::vector<std::uint8_t> argb(icon->pixels.size());
    for (std::size_t at = 0; at + 3 < argb.size(); at += 4) {
      argb[at] = icon->pixels[at + 3];
      argb[at + 1] = icon->pixels[at];
      argb[at + 2] = icon->pixels[at + 1];
      argb[at + 3] = icon->pixels[at + 2];
    }
    g_variant_builder_add(&out, "(ii@ay)", static_cast<gint32>(icon->width),
                          static_cast<gint32>(icon->height),
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  return g_variant_builder_end(&out);
}

class StatusNotifierItem final : public backend::TrayIcon {
public:
  StatusNotifierItem(GDBusConnection* connection, std::string bus_name,
                     backend::TrayIconSettings shows, backend::TrayClicked clicked)
      : connection_(connection), bus_name_(std::move(bus_name)), shows_(std::move(shows)),
        clicked_(std::move(clicked)) {}

  // Unexports everything and closes the connection, which gives up the bus name: the watcher
  // sees the name go and the desktop drops the icon.
  ~StatusNotifierItem() override {
    if (watch_) g_bus_unwatch_name(watch_);
    menu_.reset();
    if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
    g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
  }
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Exports the item and its menu, takes the bus name and registers with the watcher.
  std::optional<std::string> start(std::function<void()> quit) {
    auto menu = DBusMenu::export_at(connection_.get(), menu_path, std::move(quit));
    if (auto* failure = std::get_if<std::string>(&menu)) return *failure;
    menu_ = std::get<std::unique_ptr<DBusMenu>>(std::move(menu));

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(item_xml, nullptr);
    static constexpr GDBusInterfaceVTable vtable{&StatusNotifierItem::on_call, &StatusNotifierItem::on_get,
                                                 nullptr, {}};
    GError* error = nullptr;
    registration_ = g_dbus_connection_register_object(connection_.get(), item_path, node->interfaces[0],
                                                      &vtable, this, nullptr, &error);
    g_dbus_node_info_unref(node);
    if (!registration_) {
      GErrorPtr owned(error);
      return "cannot export the tray icon: " + std::string(error->message);
    }

    // 4: do not queue; 1: the primary owner.
    auto owned = call_bus(connection_.get(), "RequestName",
                          g_variant_new("(su)", bus_name_.c_str(), 4u), "(u)");
    if (auto* failure = std::get_if<std::string>(&owned))
      return "cannot own the bus name " + bus_name_ + ": " + *failure;
    guint32 result = 0;
    g_variant_get(std::get<GVariantPtr>(owned).get(), "(u)", &result);
    if (result != 1) return "the bus name " + bus_name_ + " is taken";

    auto registered = call(connection_.get(), watcher_name, watcher_path, watcher_name,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), "()");
    if (auto* failure = std::get_if<std::string>(&registered))
      return "the status notifier host did not take the tray icon: " + *failure;
    // A desktop whose watcher restarts (a panel restarting, say) forgets its items: register again
    // with each new one.
    watch_ = g_bus_watch_name_on_connection(connection_.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                            &StatusNotifierItem::on_watcher, nullptr, this, nullptr);
    return std::nullopt;
  }

  void set_icon(std::shared_ptr<const RgbaImage> icon) override {
    shows_.icon = std::move(icon);
    emit("NewIcon", nullptr);
  }
  void set_menu(std::optional<backend::MenuView> menu, backend::MenuActivated activated) override {
    const bool had = !menu_->empty();
    menu_->show(std::move(menu), std::move(activated));
    if (had != !menu_->empty()) changed("Menu");
  }
  void set_tooltip(std::optional<std::string> tooltip) override {
    shows_.tooltip = std::move(tooltip);
    emit("NewToolTip", nullptr);
  }
  void set_title(std::optional<std::string> title) override {
    shows_.title = std::move(title);
    emit("NewTitle", nullptr);
  }
  void set_visible(bool visible) override {
    visible_ = visible;
    emit("NewStatus", g_variant_new("(s)", status()));
  }
  void set_menu_on_left_click(bool on_left) override {
    shows_.menu_on_left_click = on_left;
    changed("ItemIsMenu");
  }

private:
  // Passive items are the ones a host may tuck away; status notifiers have no hidden state.
  const char* status() const { return visible_ ? "Active" : "Passive"; }

  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_.get(), nullptr, item_path, item_interface, signal,
                                  parameters, nullptr);
  }
  // The item's interface has no signal for these; hosts that watch properties learn it here.
  void changed(const char* property) {
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&values, "{sv}", property, value(property));
    g_dbus_connection_emit_signal(connection_.get(), nullptr, item_path, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(s@a{sv}@as)", item_interface, g_variant_builder_end(&values),
                                                g_variant_new_strv(nullptr, 0)),
                                  nullptr);
  }

  GVariant* value(std::string_view name) const {
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(shows_.id.c_str());
    if (name == "Title") {
      const char* fallback = g_get_application_name();
      return g_variant_new_string(shows_.title ? shows_.title->c_str() : fallback ? fallback : "");
    }
    if (name == "Status") return g_variant_new_string(status());
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return pixmaps(shows_.icon.get());
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return pixmaps(nullptr);
    if (name == "ToolTip")
      return g_variant_new("(s@a(iiay)ss)", "", pixmaps(nullptr), shows_.tooltip.value_or("").c_str(), "");
    if (name == "ItemIsMenu") return g_variant_new_boolean(shows_.menu_on_left_click);
    // "/" is the protocol's "no menu": the host then asks for ContextMenu on a right click.
    if (name == "Menu") return g_variant_new_object_path(menu_->empty() ? "/" : menu_path);
    // The names: the icon is the pixmap.
    return g_variant_new_string("");
  }

  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                          GError**, gpointer self) {
    return static_cast<StatusNotifierItem*>(self)->value(property);
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto& item = *static_cast<StatusNotifierItem*>(self);
    const std::string_view name = method;
    using Button = backend::TrayClick::Button;
    std::optional<Button> button;
    if (name == "Activate") button = Button::left;
    else if (name == "SecondaryActivate") button = Button::middle;
    else if (name == "ContextMenu") button = Button::right;
    // Scrolling over the icon is not reported to pages.
    if (name == "Scroll" || !button) return g_dbus_method_invocation_return_value(invocation, nullptr);
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    item.clicked_(backend::TrayClick{*button, {x, y}});
  }

  static void on_watcher(GDBusConnection*, const gchar*, const gchar* owner, gpointer self) {
    auto& item = *static_cast<StatusNotifierItem*>(self);
    // The first report is the watcher the item has just registered with.
    const bool first = item.watcher_.empty();
    if (item.watcher_ == owner) return;
    item.watcher_ = owner;
    if (first) return;
    // Not waited for: nothing is left to tell the page if the new watcher refuses.
    g_dbus_connection_call(item.connection_.get(), watcher_name, watcher_path, watcher_name,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", item.bus_name_.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, call_timeout_ms, nullptr,
                           +[](GObject* connection, GAsyncResult* result, gpointer) {
                             GError* error = nullptr;
                             GVariant* reply = g_dbus_connection_call_finish(
                                 G_DBUS_CONNECTION(connection), result, &error);
                             if (reply) return g_variant_unref(reply);
                             g_warning("casement: the new status notifier watcher did not take a tray icon: %s",
                                       error->message);
                             g_error_free(error);
                           },
                           nullptr);
  }

  GObjectPtr<GDBusConnection> connection_;
  std::string bus_name_;
  backend::TrayIconSettings shows_;
  backend::TrayClicked clicked_;
  bool visible_ = true;
  std::unique_ptr<DBusMenu> menu_;
  guint registration_ = 0;
  guint watch_ = 0;
  std::string watcher_;  // the unique name of the watcher the item is registered with
};

}  // namespace

std::variant<std::unique_ptr<backend::TrayIcon>, std::string> create_status_notifier_item(
    backend::TrayIconSettings settings, backend::TrayClicked clicked, std::function<void()> quit,
    unsigned serial) {
  // A connection of its own: the protocol wants one object path, /StatusNotifierItem, per icon.
  auto opened = open_session_bus();
  if (auto* failure = std::get_if<std::string>(&opened))
    return "no session bus for tray icons: " + *failure;
  GDBusConnection* connection = std::get<GDBusConnection*>(opened);
  const std::string bus_name =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(serial);
  auto item = std::make_unique<StatusNotifierItem>(connection, bus_name, std::move(settings),
                                                   std::move(clicked));

  auto watcher = call_bus(connection, "NameHasOwner", g_variant_new("(s)", watcher_name), "(b)");
  if (auto* failure = std::get_if<std::string>(&watcher))
    return "cannot ask the session bus for a status notifier host: " + *failure;
  gboolean has_watcher = FALSE;
  g_variant_get(std::get<GVariantPtr>(watcher).get(), "(b)", &has_watcher);
  if (!has_watcher) return std::string(no_status_notifier_host);
  if (auto failure = item->start(std::move(quit))) return *failure;
  return item;
}

}  // namespace casement::gtk
