// The "webview" group: where the shell's web views are and how big, and the inspector toggle.
// Commands take an optional `label` (default: the calling web view).
#include "geometry.hpp"
#include "groups.hpp"

#include <casement/arguments.hpp>

namespace casement {
namespace {

using nlohmann::json;

class WebviewGroup final : public Plugin {
public:
  explicit WebviewGroup(backend::Backend& backend) : backend_(backend) {}
  std::string_view name() const override { return "webview"; }

  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    const auto& command = call.command;
    if (command == "get_all_webviews") {
      json list = json::array();
      for (const auto& label : backend_.webviews())
        if (const backend::Webview* w = backend_.webview(label))
          list.push_back({{"label", label}, {"windowLabel", w->window_label()}});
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
    backend::Webview* w = backend_.webview(label);
    if (!w) {
      answer.reject_text("web view `" + label + "` not found");
      return true;
    }
    if (command == "internal_toggle_devtools") {
      if (w->toggle_devtools()) answer.send(Answer::success("null"));
      else answer.reject_text("devtools are not enabled for web view `" + label + "`");
      return true;
    }
    const backend::Rect area = w->bounds();
    const json value = command == "webview_position" ? physical_position(area.position, w->scale())
                                                     : physical_size(area.size, w->scale());
    answer.send(Answer::success(value.dump()));
    return true;
  }

private:
  backend::Backend& backend_;
};

}  // namespace

std::unique_ptr<Plugin> webview_group(backend::Backend& backend) {
  return std::make_unique<WebviewGroup>(backend);
}

}  // namespace casement
