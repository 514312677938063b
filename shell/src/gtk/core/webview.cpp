// The "webview" group: where the shell's web views are and how big, and the inspector toggle.
// Commands take an optional `label` (default: the calling web view).
#include "groups.hpp"

#include <casement/arguments.hpp>
#include "geometry.hpp"

namespace casement::gtk::core {
namespace {

using nlohmann::json;

// Each window holds one web view, labelled like the window.
const NativeWindow* find_webview(const App& app, std::string_view label) {
  return app.window(label);
}

// The web view's place and size inside its window's client area, logical pixels.
GdkRectangle webview_rectangle(const NativeWindow& w) {
  GtkWidget* view = GTK_WIDGET(w.webview);
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(w.window));
  if (!gtk_widget_get_realized(view) || !client) return inner_rectangle(w.window);
  GdkRectangle area{0, 0, gtk_widget_get_allocated_width(view),
                    gtk_widget_get_allocated_height(view)};
  gtk_widget_translate_coordinates(view, client, 0, 0, &area.x, &area.y);
  return area;
}

// Opens the inspector, or closes it when it is open. Only where devtools are on.
std::optional<std::string> toggle_devtools(const NativeWindow& w) {
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(w.webview)))
    return "devtools are not enabled for web view `" + w.label + "`";
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(w.webview);
  if (webkit_web_inspector_get_web_view(inspector)) webkit_web_inspector_close(inspector);
  else webkit_web_inspector_show(inspector);
  return std::nullopt;
}

class WebviewGroup final : public Plugin {
public:
  explicit WebviewGroup(const App& app) : app_(app) {}
  std::string_view name() const override { return "webview"; }

  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    const auto& command = call.command;
    if (command == "get_all_webviews") {
      json list = json::array();
      for (const auto& w : app_.windows())
        list.push_back({{"label", w.label}, {"windowLabel", w.label}});
      answer.send(Answer::success(list.dump()));
      return true;
    }
    if (command != "webview_position" && command != "webview_size" &&
        command != "internal_toggle_devtools")
      return false;

    Arguments args(command, call.request.payload);
    const auto label = args.optional_text("label").value_or(call.request.caller.webview);
    if (args.failed()) {
      answer.reject_text(args.failure());
      return true;
    }
    const NativeWindow* w = find_webview(app_, label);
    if (!w) {
      answer.reject_text("web view `" + label + "` not found");
      return true;
    }
    if (command == "internal_toggle_devtools") {
      if (auto failure = toggle_devtools(*w)) answer.reject_text(*failure);
      else answer.send(Answer::success("null"));
      return true;
    }
    const GdkRectangle area = webview_rectangle(*w);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w->webview));
    const json value = command == "webview_position"
                           ? physical_position(area.x, area.y, scale)
                           : physical_size(area.width, area.height, scale);
    answer.send(Answer::success(value.dump()));
    return true;
  }

private:
  const App& app_;
};

}  // namespace

std::unique_ptr<Plugin> webview_group(const App& app) {
  return std::make_unique<WebviewGroup>(app);
}

}  // namespace casement::gtk::core
