// The "window" group: read-only queries of the shell's windows and monitors, and the maximize
// toggle. Every command takes an optional `label` (default: the calling window).
#include "geometry.hpp"
#include "groups.hpp"

#include <casement/arguments.hpp>

#include <optional>
#include <utility>

namespace casement {
namespace {

using nlohmann::json;
using backend::Backend;
using backend::Window;
using backend::WindowFlags;

json monitor_or_null(const std::optional<backend::Monitor>& monitor) {
  return monitor ? monitor_json(*monitor) : json(nullptr);
}

// The yes/no questions about one window.
constexpr std::pair<std::string_view, bool WindowFlags::*> flags[] = {
    {"is_fullscreen", &WindowFlags::fullscreen},   {"is_minimized", &WindowFlags::minimized},
    {"is_maximized", &WindowFlags::maximized},     {"is_focused", &WindowFlags::focused},
    {"is_decorated", &WindowFlags::decorated},     {"is_resizable", &WindowFlags::resizable},
    {"is_maximizable", &WindowFlags::maximizable}, {"is_minimizable", &WindowFlags::minimizable},
    {"is_closable", &WindowFlags::closable},       {"is_visible", &WindowFlags::visible},
    {"is_enabled", &WindowFlags::enabled},
};

// The other commands that read one window, by name.
using Query = json (*)(Backend&, Window&);
constexpr std::pair<std::string_view, Query> queries[] = {
    {"scale_factor", [](Backend&, Window& w) { return json(w.scale()); }},
    {"inner_position",
     [](Backend&, Window& w) { return physical_position(w.inner().position, w.scale()); }},
    {"outer_position",
     [](Backend&, Window& w) { return physical_position(w.outer().position, w.scale()); }},
    {"inner_size", [](Backend&, Window& w) { return physical_size(w.inner().size, w.scale()); }},
    {"outer_size", [](Backend&, Window& w) { return physical_size(w.outer().size, w.scale()); }},
    {"title", [](Backend&, Window& w) { return json(w.title()); }},
    {"current_monitor", [](Backend&, Window& w) { return monitor_or_null(w.monitor()); }},
    {"primary_monitor", [](Backend& b, Window&) { return monitor_or_null(b.primary_monitor()); }},
    {"available_monitors",
     [](Backend& b, Window&) {
       json list = json::array();
       for (const auto& monitor : b.monitors()) list.push_back(monitor_json(monitor));
       return list;
     }},
    {"cursor_position", [](Backend&, Window& w) {
       const auto cursor = w.cursor();
       return cursor ? physical_position(cursor->position, cursor->scale) : json(nullptr);
     }},
    {"theme", [](Backend& b, Window&) { return json(b.theme() == Theme::dark ? "dark" : "light"); }},
    {"internal_toggle_maximize",
     [](Backend&, Window& w) {
       w.toggle_maximize();
       return json(nullptr);
     }},
};

template <typename Value, std::size_t N>
std::optional<Value> find(const std::pair<std::string_view, Value> (&table)[N],
                          std::string_view command) {
  for (const auto& [name, value] : table)
    if (name == command) return value;
  return std::nullopt;
}

// The monitor whose area holds a point given in physical pixels, or null.
json monitor_from_point(Backend& backend, double x, double y) {
  for (const auto& monitor : backend.monitors())
    if (monitor_holds(monitor, x, y)) return monitor_json(monitor);
  return nullptr;
}

class WindowGroup final : public Plugin {
public:
  explicit WindowGroup(Backend& backend) : backend_(backend) {}
  std::string_view name() const override { return "window"; }

  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    if (call.command == "get_all_windows") {
      answer.send(Answer::success(json(backend_.windows()).dump()));
      return true;
    }
    const auto flag = find(flags, call.command);
    const auto query = find(queries, call.command);
    const bool point = call.command == "monitor_from_point";
    if (!flag && !query && !point) return false;

    Arguments args(call.command, call.request.payload);
    const auto label = args.optional_text("label").value_or(call.request.caller.window);
    std::optional<double> x, y;
    if (point) {
      x = args.number("x");
      y = args.number("y");
    }
    if (args.failed()) {
      answer.reject_text(args.failure());
      return true;
    }
    Window* window = backend_.window(label);
    if (!window) {
      answer.reject_text("window `" + label + "` not found");
      return true;
    }
    const json value = point  ? monitor_from_point(backend_, *x, *y)
                       : flag ? json(window->flags().*(*flag))
                              : (*query)(backend_, *window);
    answer.send(Answer::success(value.dump(-1, ' ', false, json::error_handler_t::replace)));
    return true;
  }

private:
  Backend& backend_;
};

}  // namespace

std::unique_ptr<Plugin> window_group(Backend& backend) {
  return std::make_unique<WindowGroup>(backend);
}

}  // namespace casement
