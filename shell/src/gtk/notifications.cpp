/*
 * Connects the engine's web notifications to the desktop's notification service on the session
 * bus. One Notifications object lives on the web context: it decides who may notify from the
 * configured site and the kept answers, and asks in a bar when there is none. Each followed web
 * view carries a small record that leads its signals to that object. A shown notification is
 * queued until the bus is there, sent, and then known by the id the desktop replies with; clicks
 * and closes travel both ways by that id. serve_notifications has to run on the context before
 * follow_notifications can do anything for its windows.
 */
#include "notifications.hpp"

#include "gobject_ptr.hpp"
#include "permission_bar.hpp"
#include "platform_directories.hpp"

#include "page_requests/notifications.hpp"
#include "path/app_folder.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace casement::gtk {
namespace {

constexpr char service[] = "org.freedesktop.Notifications";
constexpr char service_path[] = "/org/freedesktop/Notifications";
constexpr char notifications_feature[] = "notifications";

// An empty optional gives a null list, which is GLib's empty list, so free_origins takes either
// result.
GList* origins(const std::optional<std::string>& origin) {
  return origin ? g_list_append(nullptr, webkit_security_origin_new_for_uri(origin->c_str())) : nullptr;
}

void free_origins(GList* list) {
  g_list_free_full(list,
                   [](gpointer o) { webkit_security_origin_unref(static_cast<WebKitSecurityOrigin*>(o)); });
}

class Notifications {
public:
  struct Settings {
    std::optional<std::string> site;          // the origin that may ask (notification_site)
    std::optional<std::string> answers_file;  // where answers are kept; none: nothing is kept
    std::string app_name;                     // the product's name, as the desktop shows it
    std::string identifier;                   // the icon's name and the desktop entry's
  };
  explicit Notifications(Settings settings);
  ~Notifications();
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  void serve(WebKitWebContext* context);
  void follow(NativeWindow& window);

private:
  struct Shown;

  void request(NativeWindow& window, const std::string& document, WebKitPermissionRequest* request);
  void keep(const std::string& origin, BarAnswer answer);
  NotificationVerdict verdict(std::string_view address) const;
  void show(WebKitWebView* webview, WebKitNotification* notification);
  void on_bus(GDBusConnection* bus);
  void send(Shown& shown);
  void on_desktop_signal(std::string_view signal, GVariant* parameters);
  void close_on_desktop(guint32 id);
  // Takes the notification out of those shown, deaf to the engine's closing; the caller ends it.
  std::unique_ptr<Shown> take(const Shown* shown);

  Settings settings_;
  // Read from the file once, at construction; afterwards keep() changes this copy first and then
  // writes it out.
  NotificationAnswers kept_;
  // Shared by the bus lookup and every Notify call; cancelling it is how the destructor cuts off
  // their callbacks.
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  // A bus lookup is under way, so further notifications only join shown_ and wait for on_bus.
  bool connecting_ = false;
  std::vector<guint> subscriptions_;
  // Holds notifications in three stages: waiting for the bus, sent but without an id, and known to
  // the desktop by id. Entries are on the heap because signal handlers and pending calls keep
  // their addresses while the vector grows.
  std::vector<std::unique_ptr<Shown>> shown_;
};

// What a web view's handlers need; kept on the web view, gone with it.
struct Followed {
  Notifications* owner;
  NativeWindow* window;
  std::string document;  // the address of the main frame's document, once one committed
};

Followed& followed(gpointer data) { return *static_cast<Followed*>(data); }

// Used on two kinds of object: on a web context it leads to the Notifications, on a web view to
// its Followed. The casts rely on never mixing the two.
constexpr char context_key[] = "casement-notifications";

// A notification of the engine's while the desktop shows it.
struct Notifications::Shown {
  Notifications* owner;
  GObjectPtr<WebKitNotification> notification;
  GWeakRef webview;     // to bring its window to the front on a click
  guint32 id = 0;       // the desktop's, once it answered
  bool closed = false;  // the engine closed it before the desktop answered
  gulong on_closed = 0;
  // Takes a reference of its own, so the notification lasts until the desktop's reply or its close
  // has been dealt with, even if the engine lets go earlier.
  Shown(Notifications* owner, WebKitNotification* notification, WebKitWebView* webview)
      : owner(owner), notification(WEBKIT_NOTIFICATION(g_object_ref(notification))) {
    g_weak_ref_init(&this->webview, webview);
  }
  // A GWeakRef must stay at the address where it was initialised, so a Shown is neither copied nor
  // moved.
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() {
    // Still set when the entry goes without take(), as when the bus fails or the owner is
    // destroyed. The notification can outlive this object, and its handler would then point at
    // freed memory.
    if (on_closed) g_signal_handler_disconnect(notification.get(), on_closed);
    g_weak_ref_clear(&webview);
  }
};

Notifications::Notifications(Settings settings)
    : settings_(std::move(settings)), cancellable_(g_cancellable_new()) {
  if (settings_.answers_file) kept_ = read_notification_answers(*settings_.answers_file);
}

Notifications::~Notifications() {
  // Replies still on their way find the cancellation and touch nothing of this.
  g_cancellable_cancel(cancellable_.get());
  for (const guint subscription : subscriptions_)
    g_dbus_connection_signal_unsubscribe(bus_.get(), subscription);
  // An id exists only after a reply over the bus, so bus_ is set here. These calls don't use the
  // cancellable, which is already cancelled.
  for (const auto& shown : shown_)
    if (shown->id) close_on_desktop(shown->id);
}

void Notifications::serve(WebKitWebContext* context) {
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext* context, Notifications* self) {
                     // The site's own standing answer, as the decision reads the kept ones.
                     const auto& site = self->settings_.site;
                     const auto verdict = self->verdict(site.value_or(""));
                     // At most one of the two lists has the site. With a verdict of ask both stay
                     // empty, and the engine has no standing answer to start from.
                     GList* allowed = origins(verdict == NotificationVerdict::allow ? site : std::nullopt);
                     GList* blocked = origins(verdict == NotificationVerdict::deny ? site : std::nullopt);
                     webkit_web_context_initialize_notification_permissions(context, allowed, blocked);
                     free_origins(allowed);
                     free_origins(blocked);
                   }),
                   this);
}

void Notifications::follow(NativeWindow& window) {
  WebKitWebView* webview = window.webview;
  auto* data = new Followed{this, &window, {}};
  // The web view owns the record and deletes it. The handlers below get the same bare pointer, so
  // they must stay connected to this web view only.
  g_object_set_data_full(G_OBJECT(webview), context_key, data,
                         [](gpointer d) { delete static_cast<Followed*>(d); });
  g_signal_connect(webview, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* webview, WebKitLoadEvent event, gpointer d) {
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     const char* uri = webkit_web_view_get_uri(webview);
                     // Taken at commit, because the view's own address may already name a page
                     // that is still loading. A request is then judged by the document that made
                     // it.
                     followed(d).document = uri ? uri : "";
                   }),
                   data);
  g_signal_connect(webview, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer d) -> gboolean {
                     // Other kinds of permission are left to other handlers or to the engine's
                     // default.
                     if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
                     auto& f = followed(d);
                     f.owner->request(*f.window, f.document, request);
                     return TRUE;
                   }),
                   data);
  g_signal_connect(webview, "query-permission-state",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionStateQuery* query, gpointer d) -> gboolean {
                     if (g_strcmp0(webkit_permission_state_query_get_name(query), notifications_feature))
                       return FALSE;
                     // An origin without a string form gives null, which is judged as an empty
                     // address below. The string is ours to free.
                     gchar* origin = webkit_security_origin_to_string(
                         webkit_permission_state_query_get_security_origin(query));
                     // The engine does not say which frame asks: the state is the origin's.
                     const auto verdict = followed(d).owner->verdict(origin ? origin : "");
                     g_free(origin);
                     webkit_permission_state_query_finish(
                         query, verdict == NotificationVerdict::allow ? WEBKIT_PERMISSION_STATE_GRANTED
                                : verdict == NotificationVerdict::ask ? WEBKIT_PERMISSION_STATE_PROMPT
                                                                      : WEBKIT_PERMISSION_STATE_DENIED);
                     return TRUE;
                   }),
                   data);
  g_signal_connect(
      webview, "show-notification",
      G_CALLBACK(+[](WebKitWebView* webview, WebKitNotification* notification, gpointer d) -> gboolean {
        followed(d).owner->show(webview, notification);
        // True tells the engine that the notification is taken care of, so its default handler
        // doesn't show it too.
        return TRUE;
      }),
      data);
}

// Frames' requests never come here (the web-process extension answers them in the frame), and
// the engine lets a document ask only while it handles a person's click or key.
NotificationVerdict Notifications::verdict(std::string_view address) const {
  // Start-up permissions, state queries and requests all come through here, so the page is told
  // its state by the same rules that decide its request.
  return decide_notification_request({address, true, true}, settings_.site, kept_);
}

void Notifications::request(NativeWindow& window, const std::string& document,
                            WebKitPermissionRequest* request) {
  const auto verdict = this->verdict(document);
  if (verdict == NotificationVerdict::allow) return webkit_permission_request_allow(request);
  if (verdict == NotificationVerdict::deny) {
    g_message("casement: denied notifications to %s", document.c_str());
    return webkit_permission_request_deny(request);
  }
  // Needs the site to be set, so ask must be a verdict given only when there is one. The answer is
  // kept under this configured origin, not under the document's address.
  const std::string origin = *settings_.site;
  // The answer comes after the signal handler has returned, so the request needs its own
  // reference. The callback drops it, and therefore has to run exactly once.
  g_object_ref(request);
  ask_in_bar(window, origin + " wants to show notifications", [this, request, origin](BarAnswer answer) {
    // Dismissing the bar denies this request but leaves no answer behind, so the next request asks
    // again.
    if (answer != BarAnswer::dismissed) keep(origin, answer);
    if (answer == BarAnswer::allow)
      webkit_permission_request_allow(request);
    else
      webkit_permission_request_deny(request);
    g_object_unref(request);
  });
}

void Notifications::keep(const std::string& origin, BarAnswer answer) {
  // Without a file the answer isn't remembered even in memory: it settles the one request, and the
  // next one asks again.
  if (!settings_.answers_file) return;
  kept_[origin] = answer == BarAnswer::allow ? NotificationAnswer::allow : NotificationAnswer::block;
  // The whole set is written each time. If that fails, the answer still holds in kept_ until the
  // shell ends.
  if (const auto error = write_notification_answers(*settings_.answers_file, kept_))
    g_warning("casement: the answer on notifications is not kept: %s", error->c_str());
}

void Notifications::show(WebKitWebView* webview, WebKitNotification* notification) {
  auto shown = std::make_unique<Shown>(this, notification, webview);
  // Closed by the page, or with its document: closed on the desktop too, once the desktop has it.
  shown->on_closed =
      g_signal_connect(notification, "closed", G_CALLBACK(+[](WebKitNotification*, Shown* shown) {
                         // Without an id there is nothing to close on the desktop yet, and the
                         // pending call still points at this entry. It is only marked here, and
                         // the reply finishes the job.
                         if (!shown->id) {
                           shown->closed = true;
                           return;
                         }
                         shown->owner->close_on_desktop(shown->id);
                         shown->owner->take(shown);
                       }),
                       shown.get());
  shown_.push_back(std::move(shown));
  // The entry is in shown_ before it is sent, so a failed call can find it there and take it out.
  // Without a bus it waits, and on_bus sends all that gathered.
  if (bus_) return send(*shown_.back());
  if (connecting_) return;
  connecting_ = true;
  g_bus_get(
      G_BUS_TYPE_SESSION, cancellable_.get(),
      +[](GObject*, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        const GErrorPtr owned(error);
        // Checked before `self` is used, since after a cancellation the object may be gone.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        if (error) g_message("casement: notifications dropped, no session bus: %s", error->message);
        static_cast<Notifications*>(self)->on_bus(bus);
      },
      this);
}

void Notifications::on_bus(GDBusConnection* bus) {
  connecting_ = false;
  // The waiting notifications are dropped. As connecting_ is already false and bus_ still null,
  // the next notification tries the bus again.
  if (!bus) return shown_.clear();
  bus_.reset(bus);
  // Subscribed before anything is sent, so no click or close of the notifications sent below can
  // be missed.
  for (const char* signal : {"ActionInvoked", "NotificationClosed"})
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        bus, service, service, signal, service_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant* parameters,
            gpointer self) { static_cast<Notifications*>(self)->on_desktop_signal(signal, parameters); },
        this, nullptr));
  for (const auto& shown : shown_) send(*shown);
}

void Notifications::send(Shown& shown) {
  WebKitNotification* notification = shown.notification.get();
  // Desktops may read the body as markup; the page's text stays text.
  gchar* body = g_markup_escape_text(webkit_notification_get_body(notification), -1);
  // "default" is the action a desktop reports when the notification itself is clicked;
  // on_desktop_signal acts on that name alone.
  const char* actions[] = {"default", "Open", nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(settings_.identifier.c_str()));
  GVariant* parameters =
      g_variant_new("(susss^asa{sv}i)", settings_.app_name.c_str(), 0u, settings_.identifier.c_str(),
                    webkit_notification_get_title(notification), body, actions, &hints, -1);
  g_free(body);
  // Bare pointers are enough: an entry without an id isn't taken out before its reply, and the
  // owner's destruction cancels the call.
  struct Sent {
    Notifications* owner;
    Shown* shown;
  };
  g_dbus_connection_call(
      bus_.get(), service, service_path, service, "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        const GErrorPtr owned(error);
        // Cancelled: the shell has gone, and what `sent` points to with it.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        if (!reply) {
          g_message("casement: the desktop did not show a notification: %s", error->message);
          // The desktop never had it, so the entry is dropped and there is nothing to close there.
          sent->owner->take(sent->shown);
          return;
        }
        g_variant_get(reply, "(u)", &sent->shown->id);
        g_variant_unref(reply);
        // Settles a close that came in while the id was still 0. If the reply brings 7,
        // notification 7 is closed on the desktop at once and its entry removed.
        if (!sent->shown->closed) return;
        sent->owner->close_on_desktop(sent->shown->id);
        sent->owner->take(sent->shown);
      },
      new Sent{this, &shown});
}

void Notifications::on_desktop_signal(std::string_view signal, GVariant* parameters) {
  guint32 id = 0;
  const char* action = "";
  if (signal == "ActionInvoked")
    g_variant_get(parameters, "(u&s)", &id, &action);
  else if (signal == "NotificationClosed")
    g_variant_get(parameters, "(uu)", &id, nullptr);
  const auto found =
      std::find_if(shown_.begin(), shown_.end(), [&](const auto& shown) { return id && shown->id == id; });
  if (found == shown_.end()) return;
  if (signal == "NotificationClosed") {
    // Gone from the desktop: the page hears that it closed, and nothing goes back to the desktop.
    const auto shown = take(found->get());
    return webkit_notification_close(shown->notification.get());
  }
  if (std::string_view(action) != "default") return;
  // The weak reference gives null once the web view is gone, and a strong one otherwise, which is
  // released below. The click is reported to the page either way.
  if (auto* webview = static_cast<GtkWidget*>(g_weak_ref_get(&(*found)->webview))) {
    if (GtkWidget* window = gtk_widget_get_toplevel(webview); GTK_IS_WINDOW(window))
      gtk_window_present(GTK_WINDOW(window));
    g_object_unref(webview);
  }
  webkit_notification_clicked((*found)->notification.get());
}

void Notifications::close_on_desktop(guint32 id) {
  // Nobody waits for the reply, so a notification that is already gone does no harm. Without
  // auto-start, a service that isn't running is not launched just to close something.
  g_dbus_connection_call(bus_.get(), service, service_path, service, "CloseNotification",
                         g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                         nullptr, nullptr);
}

std::unique_ptr<Notifications::Shown> Notifications::take(const Shown* shown) {
  const auto found =
      std::find_if(shown_.begin(), shown_.end(), [&](const auto& each) { return each.get() == shown; });
  if (found == shown_.end()) return nullptr;
  auto taken = std::move(*found);
  shown_.erase(found);
  // The stored handler id is set to 0, so the Shown destructor doesn't disconnect it a second
  // time.
  g_signal_handler_disconnect(taken->notification.get(), std::exchange(taken->on_closed, 0));
  return taken;
}

}  // namespace

void serve_notifications(WebKitWebContext* context, const Config& config, bool keeps_answers) {
  // Without a folder there is no answers file, and the site is then asked anew for each request.
  const auto folder = keeps_answers
                          ? app_folder(*xdg_directories(), PlatformDirectories::Base::data, config.identifier)
                          : std::nullopt;
  auto* notifications = new Notifications(
      {notification_site(config), folder ? std::optional(notification_answers_file(*folder)) : std::nullopt,
       config.product_name.value_or(config.identifier), config.identifier});
  // The context owns the object from here on, and destroying the context closes what the desktop
  // still shows.
  g_object_set_data_full(G_OBJECT(context), context_key, notifications,
                         [](gpointer n) { delete static_cast<Notifications*>(n); });
  notifications->serve(context);
}

void follow_notifications(NativeWindow& window) {
  WebKitWebContext* context = webkit_web_view_get_context(window.webview);
  // A context that was never served has no such object, and its windows are left without any of
  // these handlers.
  if (auto* notifications = static_cast<Notifications*>(g_object_get_data(G_OBJECT(context), context_key)))
    notifications->follow(window);
}

}  // namespace casement::gtk
