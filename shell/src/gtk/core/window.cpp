// The "window" group: read-only queries of the shell's windows and monitors, and the maximize
// toggle. Every command takes an optional `label` (default: the calling window).
#include "groups.hpp"

#include <casement/arguments.hpp>
#include "geometry.hpp"

#include <optional>
#include <utility>

namespace casement::gtk::core {
namespace {

using nlohmann::json;

// Accepts null and answers JSON null, so callers can pass on whatever GDK returned without a test
// of their own.
json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  // GDK 3 reports geometry and work area in logical pixels, so both are multiplied by this
  // monitor's own factor: 1920 wide at scale 2 goes out as 3840.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  // GDK may have no model name; the test keeps a null pointer from being turned into a string.
  return {{"name", model ? json(model) : json(nullptr)},
          {"size", physical_size(geometry.width, geometry.height, scale)},
          {"position", physical_position(geometry.x, geometry.y, scale)},
          {"scaleFactor", static_cast<double>(scale)},
          {"workArea",
           {{"position", physical_position(work.x, work.y, scale)},
            {"size", physical_size(work.width, work.height, scale)}}}};
}

GdkDisplay* display_of(const NativeWindow& w) {
  return gtk_widget_get_display(GTK_WIDGET(w.window));
}

int scale_of(const NativeWindow& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.window)); }

// A window that is not realized has no GdkWindow and counts as having no state, so the has_state
// questions answer false for it.
GdkWindowState state_of(const NativeWindow& w) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(w.window));
  return surface ? gdk_window_get_state(surface) : GdkWindowState(0);
}

// GTK 3 has no per-window maximize or minimize switch: the window manager offers them to normal
// windows, and maximize only to resizable ones.
bool normal_window(const NativeWindow& w) {
  return gtk_window_get_type_hint(w.window) == GDK_WINDOW_TYPE_HINT_NORMAL;
}

// One function serves outer_position and outer_size, chosen by `position`, so both come from the
// same frame. The frame extents include the window manager's decorations; before the window is
// realized, GTK's own position and size stand in.
json outer_rectangle(const NativeWindow& w, bool position) {
  const int scale = scale_of(w);
  GdkRectangle frame{};
  if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(w.window))) {
    gdk_window_get_frame_extents(surface, &frame);
  } else {
    gtk_window_get_position(w.window, &frame.x, &frame.y);
    gtk_window_get_size(w.window, &frame.width, &frame.height);
  }
  return position ? physical_position(frame.x, frame.y, scale)
                  : physical_size(frame.width, frame.height, scale);
}

json inner_position(const NativeWindow& w) {
  const GdkPoint origin = inner_origin(w.window);
  return physical_position(origin.x, origin.y, scale_of(w));
}

json inner_size(const NativeWindow& w) {
  const GdkRectangle area = inner_rectangle(w.window);
  return physical_size(area.width, area.height, scale_of(w));
}

json current_monitor(const NativeWindow& w) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(w.window));
  return surface ? monitor_json(gdk_display_get_monitor_at_window(display_of(w), surface))
                 : nullptr;
}

json available_monitors(const NativeWindow& w) {
  GdkDisplay* display = display_of(w);
  json list = json::array();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
  return list;
}

// Answers null when the display has no seat or the seat has no pointer. The position is in logical
// pixels and is scaled by the monitor under the pointer, which may differ from the window's: (100,
// 50) on a monitor of scale 2 gives (200, 100).
json cursor_position(const NativeWindow& w) {
  GdkDisplay* display = display_of(w);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return nullptr;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  return physical_position(x, y, monitor ? gdk_monitor_get_scale_factor(monitor) : scale_of(w));
}

// The setting belongs to the whole application; the window parameter is there only to fit the
// Query signature.
json theme(const NativeWindow&) {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? "dark" : "light";
}

// Leaves a window that is not resizable as it is and still answers null, so the page sees no
// error. The change itself is a request to the window manager and may take effect after the
// answer.
json toggle_maximize(const NativeWindow& w) {
  if (gtk_window_get_resizable(w.window)) {
    if (gtk_window_is_maximized(w.window)) gtk_window_unmaximize(w.window);
    else gtk_window_maximize(w.window);
  }
  return nullptr;
}

bool has_state(const NativeWindow& w, GdkWindowState flag) { return (state_of(w) & flag) != 0; }

// The yes/no questions about one window.
using Flag = bool (*)(const NativeWindow&);
// handle looks a command up here by name, so a new question needs only a new row. The lambdas
// capture nothing, which lets them convert to the plain Flag pointer. is_visible reads GTK's
// visible flag, so a minimized window can still answer true.
constexpr std::pair<std::string_view, Flag> flags[] = {
    {"is_fullscreen",
     [](const NativeWindow& w) { return has_state(w, GDK_WINDOW_STATE_FULLSCREEN); }},
    {"is_minimized",
     [](const NativeWindow& w) { return has_state(w, GDK_WINDOW_STATE_ICONIFIED); }},
    {"is_maximized",
     [](const NativeWindow& w) { return gtk_window_is_maximized(w.window) != FALSE; }},
    {"is_focused", [](const NativeWindow& w) { return gtk_window_is_active(w.window) != FALSE; }},
    {"is_decorated",
     [](const NativeWindow& w) { return gtk_window_get_decorated(w.window) != FALSE; }},
    {"is_resizable",
     [](const NativeWindow& w) { return gtk_window_get_resizable(w.window) != FALSE; }},
    {"is_maximizable",
     [](const NativeWindow& w) { return normal_window(w) && gtk_window_get_resizable(w.window); }},
    {"is_minimizable", normal_window},
    {"is_closable",
     [](const NativeWindow& w) { return gtk_window_get_deletable(w.window) != FALSE; }},
    {"is_visible",
     [](const NativeWindow& w) { return gtk_widget_get_visible(GTK_WIDGET(w.window)) != FALSE; }},
    {"is_enabled",
     [](const NativeWindow& w) { return gtk_widget_is_sensitive(GTK_WIDGET(w.window)) != FALSE; }},
};

// The cast makes the JSON number a floating one, 2.0 instead of 2, as in monitor_json.
json scale_factor(const NativeWindow& w) { return static_cast<double>(scale_of(w)); }

// GTK returns null for a window without a title; the page gets an empty string.
json title(const NativeWindow& w) {
  const char* text = gtk_window_get_title(w.window);
  return text ? text : "";
}

// A display without a primary monitor gives null, which monitor_json passes on.
json primary_monitor(const NativeWindow& w) {
  return monitor_json(gdk_display_get_primary_monitor(display_of(w)));
}

// The other commands that read one window, by name.
using Query = json (*)(const NativeWindow&);
// These return ready JSON, where a Flag returns a bool that handle wraps. internal_toggle_maximize
// sits here too because it has the same shape, though it changes the window.
constexpr std::pair<std::string_view, Query> queries[] = {
    {"scale_factor", scale_factor},
    {"inner_position", inner_position},
    {"outer_position", [](const NativeWindow& w) { return outer_rectangle(w, true); }},
    {"inner_size", inner_size},
    {"outer_size", [](const NativeWindow& w) { return outer_rectangle(w, false); }},
    {"title", title},
    {"current_monitor", current_monitor},
    {"primary_monitor", primary_monitor},
    {"available_monitors", available_monitors},
    {"cursor_position", cursor_position},
    {"theme", theme},
    {"internal_toggle_maximize", toggle_maximize},
};

// The array length is deduced, so either table can grow without a change here. A null pointer
// means the name is not in the table.
template <typename Function, std::size_t N>
Function find(const std::pair<std::string_view, Function> (&table)[N], std::string_view command) {
  for (const auto& [name, function] : table)
    if (name == command) return function;
  return nullptr;
}

// The monitor whose area holds a point given in physical pixels, or null.
json monitor_from_point(const NativeWindow& w, double x, double y) {
  GdkDisplay* display = display_of(w);
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // The lower edges belong to the monitor and the upper ones do not, so neighbours do not both
    // claim a shared edge. At scale 1, with monitors at 0 and 1920 that are each 1920 wide, x =
    // 1920 fails the first and matches the second. The products are doubles because the point may
    // have a fraction.
    if (x >= double(area.x) * scale && x < double(area.x + area.width) * scale &&
        y >= double(area.y) * scale && y < double(area.y + area.height) * scale)
      return monitor_json(monitor);
  }
  return nullptr;
}

class WindowGroup final : public Plugin {
public:
  explicit WindowGroup(const App& app) : app_(app) {}
  std::string_view name() const override { return "window"; }

  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    // Handled ahead of the rest because it concerns no single window: it needs neither a label nor
    // arguments.
    if (call.command == "get_all_windows") {
      json labels = json::array();
      for (const auto& w : app_.windows()) labels.push_back(w.label);
      answer.send(Answer::success(labels.dump()));
      return true;
    }
    // The lookups come before any argument is read, so a command of another group returns false
    // without an argument error being answered for it.
    const Flag flag = find(flags, call.command);
    const Query query = find(queries, call.command);
    const bool point = call.command == "monitor_from_point";
    if (!flag && !query && !point) return false;

    Arguments args(call.command, call.request.payload);
    const auto label = args.optional_text("label").value_or(call.request.caller.window);
    std::optional<double> x, y;
    // Only monitor_from_point needs coordinates; reading them for other commands would make x and
    // y required there too.
    if (point) {
      x = args.number("x");
      y = args.number("y");
    }
    // This return must stay ahead of the code below, which dereferences x and y and relies on
    // number() having recorded a failure for a missing one.
    if (args.failed()) {
      answer.reject_text(args.failure());
      return true;
    }
    const NativeWindow* window = app_.window(label);
    if (!window) {
      answer.reject_text("window `" + label + "` not found");
      return true;
    }
    // The test for a known command above ensures that `query` is set when neither of the first two
    // applies. The label matters even for monitor_from_point, whose window supplies the display.
    const json value = point  ? monitor_from_point(*window, *x, *y)
                       : flag ? json(flag(*window))
                              : query(*window);
    // Text that is not valid UTF-8 is written with replacement characters; a strict dump would
    // throw and leave the request unanswered.
    answer.send(Answer::success(value.dump(-1, ' ', false, json::error_handler_t::replace)));
    return true;
  }

private:
  const App& app_;
};

}  // namespace

std::unique_ptr<Plugin> window_group(const App& app) { return std::make_unique<WindowGroup>(app); }

}  // namespace casement::gtk::core
