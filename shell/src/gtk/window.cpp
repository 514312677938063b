/*
 * Builds one GTK top-level window with a WebKit web view from a window entry. create_window sets
 * the window's properties first, then makes the web view, connects the key handlers, wraps both in
 * a NativeWindow and shows the window last, so it appears with its size, place and visual already
 * settled.
 */
#include "window.hpp"

#include "certificate_errors.hpp"
#include "downloads.hpp"
#include "error_pages.hpp"
#include "history_keys.hpp"
#include "page_permissions.hpp"
#include "page_tools.hpp"
#include "script_dialogs.hpp"

#include <cmath>

namespace casement::gtk {
namespace {

// GDK takes channels from 0 to 1, so each is divided by 255.0: 51 becomes 0.2. The floating-point
// divisor matters, as whole-number division would turn everything below 255 into 0.
GdkRGBA rgba(const Color& color) {
  return {color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
}

// Min/max sizes as GDK geometry hints; only the ones an entry sets.
void apply_size_limits(GtkWindow* window, const WindowConfig& entry) {
  GdkGeometry geometry{};
  int hints = 0;
  // One hint flag covers both sides, so a side the entry leaves out needs a value that does not
  // restrict: 0 for a minimum, G_MAXINT16 for a maximum. With only max_width 800 set, the limit is
  // 800 by 32767.
  if (entry.min_width || entry.min_height) {
    geometry.min_width = static_cast<int>(std::lround(entry.min_width.value_or(0)));
    geometry.min_height = static_cast<int>(std::lround(entry.min_height.value_or(0)));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (entry.max_width || entry.max_height) {
    geometry.max_width = entry.max_width ? static_cast<int>(std::lround(*entry.max_width)) : G_MAXINT16;
    geometry.max_height = entry.max_height ? static_cast<int>(std::lround(*entry.max_height)) : G_MAXINT16;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

// The window icon the shell decoded at start, used in place: no copy per window.
void apply_icon(GtkWindow* window, const RgbaImage* icon) {
  // The pixbuf reads rows of width * 4 bytes straight from the vector, so on a size mismatch the
  // window goes without this icon rather than have it read past the end. The cast makes the
  // product std::size_t.
  if (!icon || icon->pixels.size() != std::size_t(icon->width) * icon->height * 4) return;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
      icon->pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
      static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  // The window holds its own reference. The pixels stay with the caller, as the pixbuf was given
  // no function to free them.
  g_object_unref(pixbuf);
}

// TRUE stops the key before the window's default handler passes it to the focused widget; FALSE
// lets it go on.
gboolean on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* webview = WEBKIT_WEB_VIEW(data);
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  const double zoom = webkit_web_view_get_zoom_level(webview);
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      // Steps multiply, so zooming in and then out returns to the same level except at the limits:
      // 4.8 * 1.1 is 5.28 and is held at 5.0.
      webkit_web_view_set_zoom_level(webview, std::min(zoom * 1.1, 5.0));
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      webkit_web_view_set_zoom_level(webview, std::max(zoom / 1.1, 0.2));
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      webkit_web_view_set_zoom_level(webview, 1.0);
      return TRUE;
    default:
      return FALSE;
  }
}

WebKitWebView* create_webview(const WindowConfig& entry, WebKitWebContext* web_context) {
  WebKitSettings* settings = webkit_settings_new();
  if (entry.user_agent) webkit_settings_set_user_agent(settings, entry.user_agent->c_str());
  webkit_settings_set_enable_developer_extras(settings, entry.devtools.value_or(false));
  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                               "settings", settings, nullptr));
  g_object_unref(settings);
  record_gestures(webview);  // first: it only observes what later handlers decide
  answer_permissions(webview);
  log_certificate_errors(webview);
  connect_error_pages(webview);
  connect_script_dialogs(webview);
  // Transparency wins: a background_color in the same entry is then ignored.
  if (entry.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webview, &clear);
  } else if (entry.background_color) {
    const GdkRGBA color = rgba(*entry.background_color);
    webkit_web_view_set_background_color(webview, &color);
  }
  return webview;
}

}  // namespace

std::unique_ptr<NativeWindow> create_window(const WindowConfig& entry, WebKitWebContext* web_context,
                           const RgbaImage* icon, GtkWindow* parent) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // The label is also the window's role, so the desktop (and tests) can tell windows apart.
  gtk_window_set_role(window, entry.label.c_str());
  gtk_window_set_title(window, entry.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(std::lround(entry.width)),
                              static_cast<int>(std::lround(entry.height)));
  gtk_window_set_resizable(window, entry.resizable);
  gtk_window_set_decorated(window, entry.decorations);
  gtk_window_set_deletable(window, entry.closable);
  gtk_window_set_skip_taskbar_hint(window, entry.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, entry.skip_taskbar);
  gtk_window_set_keep_above(window, entry.always_on_top);
  gtk_window_set_keep_below(window, entry.always_on_bottom);
  gtk_window_set_focus_on_map(window, entry.focus);
  // Only an entry with both focus and visible false makes a window that refuses focus; one shown
  // without focus can still be given it later.
  gtk_window_set_accept_focus(window, entry.focus || entry.visible);
  if (parent) gtk_window_set_transient_for(window, parent);
  apply_size_limits(window, entry);
  apply_icon(window, icon);
  if (entry.window_classname) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(window, entry.window_classname->c_str(), entry.window_classname->c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  if (entry.theme) {
    // GTK 3 has one dark-theme preference for the whole process.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *entry.theme == Theme::dark, nullptr);
  }
  // The visual has to be chosen before the window is realized, which showing it does. Without an
  // RGBA visual the default one stays.
  if (entry.transparent) {
    GdkScreen* screen = gtk_window_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  // Centring wins over coordinates, and a missing coordinate counts as 0: x 100 alone moves the
  // window to (100, 0).
  if (entry.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  else if (entry.x || entry.y)
    gtk_window_move(window, static_cast<int>(std::lround(entry.x.value_or(0))),
                    static_cast<int>(std::lround(entry.y.value_or(0))));
  if (entry.maximized) gtk_window_maximize(window);
  if (entry.fullscreen) gtk_window_fullscreen(window);
  if (entry.visible_on_all_workspaces) gtk_window_stick(window);

  WebKitWebView* webview = create_webview(entry, web_context);
  if (entry.zoom_hotkeys_enabled)
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_zoom_key), webview);
  connect_history_keys(window, webview);
  auto made = std::make_unique<NativeWindow>(entry.label, window, webview);
  connect_page_tools(*made);
  if (entry.visible) {
    gtk_widget_show(GTK_WIDGET(window));
    if (entry.focus) gtk_widget_grab_focus(GTK_WIDGET(webview));
  }
  return made;
}

}  // namespace casement::gtk
