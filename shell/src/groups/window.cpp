// The "window" group: read-only queries of the shell's windows and monitors, and the maximize
// toggle. Every command takes an optional `label` (default: the calling window).
#include "geometry.hpp"
#include "groups.hpp"

#include "command_table.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <optional>

namespace casement {
namespace {

using nlohmann::json;
using backend::Backend;
using backend::Window;
using backend::WindowFlags;

// Having no monitor is an answer and not an error, so the page gets null.
json monitor_or_null(const std::optional<backend::Monitor>& monitor) {
  return monitor ? monitor_json(*monitor) : json(nullptr);
}

// The monitor whose area holds a point given in physical pixels, or null.
json monitor_from_point(Backend& backend, double x, double y) {
  // The first match in the backend's order wins, which decides the answer where monitors overlap,
  // as mirrored ones do.
  for (const auto& monitor : backend.monitors())
    if (monitor_holds(monitor, x, y)) return monitor_json(monitor);
  return nullptr;
}

// Apart from `get_all_windows`, the commands are thin: each hands on_window() a small function
// that turns a Window into JSON. on_window() does the shared work first, checking the arguments
// and finding the window, so those functions can rely on both. Nothing is cached between calls;
// each answer is read from the backend's objects when asked.
class WindowGroup final : public Plugin {
public:
  WindowGroup(Backend& backend, const WindowRegistry& windows)
      : backend_(backend), windows_(windows) {}
  std::string_view name() const override { return "window"; }

  bool handle(PluginCall call) override {
    // The yes/no rows are instances of one template, flag(), each bound to a field of WindowFlags.
    // A new question of that sort needs a row here and no method.
    static constexpr auto commands = std::to_array<GroupCommand<WindowGroup>>({
        {"get_all_windows", &WindowGroup::get_all_windows},
        {"is_fullscreen", &WindowGroup::flag<&WindowFlags::fullscreen>},
        {"is_minimized", &WindowGroup::flag<&WindowFlags::minimized>},
        {"is_maximized", &WindowGroup::flag<&WindowFlags::maximized>},
        {"is_focused", &WindowGroup::flag<&WindowFlags::focused>},
        {"is_decorated", &WindowGroup::flag<&WindowFlags::decorated>},
        {"is_resizable", &WindowGroup::flag<&WindowFlags::resizable>},
        {"is_maximizable", &WindowGroup::flag<&WindowFlags::maximizable>},
        {"is_minimizable", &WindowGroup::flag<&WindowFlags::minimizable>},
        {"is_closable", &WindowGroup::flag<&WindowFlags::closable>},
        {"is_visible", &WindowGroup::flag<&WindowFlags::visible>},
        {"is_enabled", &WindowGroup::flag<&WindowFlags::enabled>},
        {"scale_factor", &WindowGroup::scale_factor},
        {"inner_position", &WindowGroup::inner_position},
        {"outer_position", &WindowGroup::outer_position},
        {"inner_size", &WindowGroup::inner_size},
        {"outer_size", &WindowGroup::outer_size},
        {"title", &WindowGroup::title},
        {"current_monitor", &WindowGroup::current_monitor},
        {"primary_monitor", &WindowGroup::primary_monitor},
        {"available_monitors", &WindowGroup::available_monitors},
        {"cursor_position", &WindowGroup::cursor_position},
        {"theme", &WindowGroup::theme},
        {"internal_toggle_maximize", &WindowGroup::internal_toggle_maximize},
        {"monitor_from_point", &WindowGroup::monitor_at},
    });
    return run_command(*this, commands, call);
  }

private:
  // --- reading what a call names

  // The window the optional `label` names; the calling one by default.
  static std::string label(Arguments& args, const Caller& caller) {
    // A label of the wrong type leaves a failure in `args`. The name returned then does not
    // matter, as on_window() tests for failure before it looks the window up.
    return args.optional_text("label").value_or(caller.window);
  }

  // What `read` gives of the window `label`, once the command's arguments are read. Every
  // command asks for a window that exists, even one that does not read it.
  template <class Read>
  Reply on_window(Arguments& args, const std::string& label, Read read) {
    // This must stay ahead of both the lookup and `read`: monitor_at() dereferences its numbers
    // inside `read` and counts on this check.
    if (args.failed()) return args.failure();
    // Looked up anew for each call, and the pointer is not kept afterwards, since a window may be
    // closed between two commands.
    Window* window = windows_.window(label);
    if (!window) return "window `" + label + "` not found";
    return read(*window);
  }
  template <class Read>
  Reply on_window(Arguments& args, const Caller& caller, Read read) {
    // The label is read while the arguments of this call are evaluated, so the other overload's
    // failure check already covers it.
    return on_window(args, label(args, caller), read);
  }

  // --- commands

  Reply get_all_windows(Arguments&, const Caller&) { return json(windows_.windows()); }

  // The yes/no questions about one window.
  template <bool WindowFlags::*member>
  Reply flag(Arguments& args, const Caller& caller) {
    // The field is a template argument, so the lambda captures nothing and reads one bool from a
    // fresh set of flags.
    return on_window(args, caller, [](Window& w) { return json(w.flags().*member); });
  }

  Reply scale_factor(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) { return json(w.scale()); });
  }
  // The four geometry commands pair the window's rectangle with that same window's scale, since
  // windows on different monitors may have different ones.
  Reply inner_position(Arguments& args, const Caller& caller) {
    return on_window(args, caller,
                     [](Window& w) { return physical_position(w.inner().position, w.scale()); });
  }
  Reply outer_position(Arguments& args, const Caller& caller) {
    return on_window(args, caller,
                     [](Window& w) { return physical_position(w.outer().position, w.scale()); });
  }
  Reply inner_size(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) { return physical_size(w.inner().size, w.scale()); });
  }
  Reply outer_size(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) { return physical_size(w.outer().size, w.scale()); });
  }
  Reply title(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) { return json(w.title()); });
  }
  // The monitor the named window is on, or null when the backend reports none.
  Reply current_monitor(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) { return monitor_or_null(w.monitor()); });
  }
  // The window only has to exist; the answer comes from the backend and is the same for every
  // label.
  Reply primary_monitor(Arguments& args, const Caller& caller) {
    return on_window(args, caller,
                     [this](Window&) { return monitor_or_null(backend_.primary_monitor()); });
  }
  Reply available_monitors(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [this](Window&) {
      // Starts as an array so that having no monitors gives `[]` and not null.
      json list = json::array();
      for (const auto& monitor : backend_.monitors()) list.push_back(monitor_json(monitor));
      return list;
    });
  }
  Reply cursor_position(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) {
      const auto cursor = w.cursor();
      // The cursor brings its own scale, which is used in place of the window's. Null means the
      // backend could not tell the position.
      return cursor ? physical_position(cursor->position, cursor->scale) : json(nullptr);
    });
  }
  Reply theme(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [this](Window&) {
      // Whatever is not dark is reported as light, so the page sees just these two words.
      return json(backend_.theme() == Theme::dark ? "dark" : "light");
    });
  }
  Reply internal_toggle_maximize(Arguments& args, const Caller& caller) {
    return on_window(args, caller, [](Window& w) {
      w.toggle_maximize();
      return json(nullptr);
    });
  }
  // All three arguments are read before on_window() checks them, so a bad `x` or `y` is reported
  // and never dereferenced. The lambda may capture by reference because on_window() runs it before
  // returning.
  Reply monitor_at(Arguments& args, const Caller& caller) {
    const auto window = label(args, caller);
    const auto x = args.number("x");
    const auto y = args.number("y");
    return on_window(args, window, [&](Window&) { return monitor_from_point(backend_, *x, *y); });
  }

  Backend& backend_;
  const WindowRegistry& windows_;
};

}  // namespace

// The plugin stores references to both arguments, so the backend and the registry must outlive it.
std::unique_ptr<Plugin> window_group(Backend& backend, const WindowRegistry& windows) {
  return std::make_unique<WindowGroup>(backend, windows);
}

}  // namespace casement
