// What the window and webview groups read of one GTK window and its web view, in GTK's logical
// pixels with the scale factor; the core turns them into physical ones.
#include "backend.hpp"
#include "native_window.hpp"

namespace casement::gtk {
namespace {

backend::Rect rect(const GdkRectangle& r) { return {{r.x, r.y}, {r.width, r.height}}; }

backend::Monitor monitor_of(GdkMonitor* monitor) {
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return {model ? std::optional<std::string>(model) : std::nullopt, rect(geometry), rect(work),
          static_cast<double>(gdk_monitor_get_scale_factor(monitor))};
}

// Carries GDK's null on as an empty optional, so callers can hand over a lookup result unchecked;
// monitor_of itself needs a real monitor.
std::optional<backend::Monitor> maybe_monitor(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  return monitor_of(monitor);
}

// The client area (the window's child, the web view): where it sits in the toplevel, and its size.
GdkRectangle inner_rectangle(GtkWindow* window) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  GdkRectangle area{};
  // An unrealized child has no usable position or allocation yet, so the else branch reports the
  // window's own size at offset 0, 0.
  if (child && gtk_widget_get_realized(child)) {
    // With client-side decorations the toplevel also holds the title bar and shadows.
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(child, GTK_WIDGET(window), 0, 0, &x, &y);
    area = {x, y, gtk_widget_get_allocated_width(child), gtk_widget_get_allocated_height(child)};
  } else {
    gtk_window_get_size(window, &area.width, &area.height);
  }
  return area;
}

// Where the client area starts on the screen.
GdkPoint inner_origin(GtkWindow* window) {
  GdkPoint origin{};
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // Before the window is realized it has no GdkWindow to ask, so the position GTK keeps for it
  // stands in, without the child's offset.
  if (!surface) {
    gtk_window_get_position(window, &origin.x, &origin.y);
    return origin;
  }
  gdk_window_get_origin(surface, &origin.x, &origin.y);
  const GdkRectangle area = inner_rectangle(window);
  // The surface's origin is the toplevel's corner, title bar and shadows included. With the
  // surface at 100, 50 and the child at 26, 40 inside it, the client area starts at 126, 90.
  origin.x += area.x;
  origin.y += area.y;
  return origin;
}

GdkDisplay* default_display() { return gdk_display_get_default(); }

}  // namespace

namespace {

GtkBox* content_box(GtkWindow* window, GtkWidget* page_layer) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Packed from the end and set to expand, the page takes all the height that is left, while
  // add_bar packs bars from the start at their natural height. The window itself is not shown
  // here, only the box and what it holds.
  gtk_box_pack_end(GTK_BOX(box), page_layer, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(box);
  return GTK_BOX(box);
}

GtkOverlay* layer_over(WebKitWebView* webview) {
  GtkWidget* layer = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(layer), GTK_WIDGET(webview));
  return GTK_OVERLAY(layer);
}

}  // namespace

// Members are initialised in the order the class declares them: page_layer must take in the web
// view before content packs that layer into the window. Declaring content above page_layer would
// hand content_box an unset pointer.
NativeWindow::NativeWindow(std::string label, GtkWindow* window, WebKitWebView* webview)
    : label(std::move(label)),
      window(window),
      webview(webview),
      page_layer(layer_over(webview)),
      content(content_box(window, GTK_WIDGET(page_layer))) {}

void NativeWindow::add_bar(GtkWidget* bar) {
  // A new bar goes above the bars already there: packing puts it after them, and the reorder then
  // moves it to index 0, or to 1 when the menu bar holds index 0.
  gtk_box_pack_start(content, bar, FALSE, FALSE, 0);
  // Under the menu bar, whenever that comes.
  gtk_box_reorder_child(content, bar, menu_bar_ ? 1 : 0);
  gtk_widget_show(bar);
}

NativeWindow::~NativeWindow() {
  // Both disconnects come before the destroy below. Otherwise the "destroy" handler would run on
  // an object being destructed and tell the host of a close it did not ask about.
  g_signal_handlers_disconnect_by_data(window, this);
  g_signal_handlers_disconnect_by_data(webview, this);
  // When the destructor runs from inside the "destroy" handler, GTK is already taking the window
  // down, and destroyed_ keeps it from being destroyed a second time.
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window));
}

void NativeWindow::report_to(backend::Host& host) {
  // Kept as a bare pointer and set before the handlers that use it are connected, so `host` must
  // stay valid as long as they can fire.
  host_ = &host;
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](NativeWindow* self) {
                             self->destroyed_ = true;
                             // The host drops this window here: the label must outlive it.
                             const std::string label = self->label;
                             // `self` may be deleted during this call, so nothing after it may
                             // touch the object.
                             self->host_->window_closed(label);
                           }),
                           this);
  // A new document has none of the old one's listeners.
  g_signal_connect(webview, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent load, NativeWindow* self) {
                     if (load == WEBKIT_LOAD_COMMITTED) self->host_->document_committed(self->label);
                   }),
                   this);
}

backend::WindowFlags NativeWindow::flags() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // Without a GdkWindow the state is empty, so an unrealized window reports neither fullscreen nor
  // minimized.
  const GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
  // GTK 3 has no per-window maximize or minimize switch: the window manager offers them to
  // normal windows, and maximize only to resizable ones.
  const bool normal = gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL;
  const bool resizable = gtk_window_get_resizable(window) != FALSE;
  // A normal window of fixed size is thus minimizable but not maximizable; one with a dialog type
  // hint is neither.
  return {.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0,
          .minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0,
          .maximized = gtk_window_is_maximized(window) != FALSE,
          .focused = gtk_window_is_active(window) != FALSE,
          .decorated = gtk_window_get_decorated(window) != FALSE,
          .resizable = resizable,
          .maximizable = normal && resizable,
          .minimizable = normal,
          .closable = gtk_window_get_deletable(window) != FALSE,
          .visible = gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE,
          .enabled = gtk_widget_is_sensitive(GTK_WIDGET(window)) != FALSE};
}

std::string NativeWindow::title() const {
  // GTK returns null for a window that never got a title, and a std::string must not be built from
  // null.
  const char* text = gtk_window_get_title(window);
  return text ? text : "";
}

double NativeWindow::scale() const {
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window)));
}

backend::Rect NativeWindow::outer() const {
  GdkRectangle frame{};
  if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window))) {
    // The extents include the window manager's frame. The fallback for an unrealized window has
    // only the size GTK keeps, since no frame exists yet.
    gdk_window_get_frame_extents(surface, &frame);
  } else {
    gtk_window_get_position(window, &frame.x, &frame.y);
    gtk_window_get_size(window, &frame.width, &frame.height);
  }
  return rect(frame);
}

backend::Rect NativeWindow::inner() const {
  const GdkPoint origin = inner_origin(window);
  const GdkRectangle area = inner_rectangle(window);
  return {{origin.x, origin.y}, {area.width, area.height}};
}

std::optional<backend::Monitor> NativeWindow::monitor() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (!surface) return std::nullopt;
  return maybe_monitor(
      gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(window)), surface));
}

std::optional<backend::ScreenPoint> NativeWindow::cursor() const {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // A display may have no seat, or a seat no pointer; the caller then gets nothing rather than a
  // made-up 0, 0.
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // The scale is that of the monitor under the pointer, which may differ from this window's; the
  // window's own is used only when GDK names no monitor.
  return backend::ScreenPoint{
      {x, y}, monitor ? static_cast<double>(gdk_monitor_get_scale_factor(monitor)) : scale()};
}

void NativeWindow::toggle_maximize() {
  // Follows flags(), where a window that can't be resized is not maximizable either.
  if (!gtk_window_get_resizable(window)) return;
  if (gtk_window_is_maximized(window)) gtk_window_unmaximize(window);
  else gtk_window_maximize(window);
}

void NativeWindow::present(const std::string& activation_token) {
  // The startup id carries the time of the person's action on X11 and is the activation token on
  // Wayland; the desktop grants the focus on it.
  if (!activation_token.empty()) gtk_window_set_startup_id(window, activation_token.c_str());
  gtk_window_present(window);
  // Keys then go to the page and not to a bar or menu in the same window.
  gtk_widget_grab_focus(GTK_WIDGET(webview));
}

backend::Rect NativeWindow::bounds() const {
  GtkWidget* view = GTK_WIDGET(webview);
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  if (!gtk_widget_get_realized(view) || !client) return rect(inner_rectangle(window));
  GdkRectangle area{0, 0, gtk_widget_get_allocated_width(view),
                    gtk_widget_get_allocated_height(view)};
  // Relative to the client area, not to the screen. In an 800 by 600 client area with a 30 pixel
  // menu bar, the result is 0, 30 with size 800 by 570.
  gtk_widget_translate_coordinates(view, client, 0, 0, &area.x, &area.y);
  return rect(area);
}

bool NativeWindow::toggle_devtools() {
  // False means the tools are switched off in the settings; true means they were toggled, whether
  // that opened or closed them.
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(webview)))
    return false;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview);
  // The inspector has a web view of its own only while it is open, which makes this the test for
  // open.
  if (webkit_web_inspector_get_web_view(inspector)) webkit_web_inspector_close(inspector);
  else webkit_web_inspector_show(inspector);
  return true;
}

void NativeWindow::load(const std::string& url) { webkit_web_view_load_uri(webview, url.c_str()); }

void NativeWindow::run_script(const std::string& script) {
  // The length is passed, so a null character inside the script doesn't cut it short. Without a
  // callback, the script's result and its errors go nowhere.
  webkit_web_view_evaluate_javascript(webview, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::vector<backend::Monitor> GtkBackend::monitors() const {
  GdkDisplay* display = default_display();
  std::vector<backend::Monitor> list;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    list.push_back(monitor_of(gdk_display_get_monitor(display, i)));
  return list;
}

std::optional<backend::Monitor> GtkBackend::primary_monitor() const {
  // GDK may name no primary monitor, as on Wayland, and the result is then empty.
  return maybe_monitor(gdk_display_get_primary_monitor(default_display()));
}

Theme GtkBackend::theme() const {
  // Must be a gboolean: g_object_get writes a full int through the pointer, more than a bool
  // holds.
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? Theme::dark : Theme::light;
}

}  // namespace casement::gtk
