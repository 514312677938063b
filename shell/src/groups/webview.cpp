// The "webview" group: where the shell's web views are and how big, and the inspector toggle.
// Commands take an optional `label` (default: the calling web view).
#include "geometry.hpp"
#include "groups.hpp"

#include "command_table.hpp"

#include <casement/arguments.hpp>

#include <array>

namespace casement {
namespace {

using nlohmann::json;

class WebviewGroup final : public Plugin {
public:
  explicit WebviewGroup(const WindowRegistry& windows) : windows_(windows) {}
  std::string_view name() const override { return "webview"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<WebviewGroup>>({
        {"get_all_webviews", &WebviewGroup::get_all_webviews},
        {"webview_position", &WebviewGroup::webview_position},
        {"webview_size", &WebviewGroup::webview_size},
        {"internal_toggle_devtools", &WebviewGroup::internal_toggle_devtools},
    });
    return run_command(*this, commands, call);
  }

private:
  // What `read` gives of the web view the optional `label` names (the calling one by default)
  // and that label.
  template <class Read>
  Reply on_webview(Arguments& args, const Caller& caller, Read read) {
    const auto label = args.optional_text("label").value_or(caller.webview);
    if (args.failed()) return args.failure();
    backend::Webview* w = windows_.webview(label);
    if (!w) return "web view `" + label + "` not found";
    return read(*w, label);
  }

  Reply get_all_webviews(Arguments&, const Caller&) {
    json list = json::array();
    for (const auto& label : windows_.webviews())
      if (const backend::Webview* w = windows_.webview(label))
        list.push_back({{"label", label}, {"windowLabel", w->window_label()}});
    return list;
  }

  Reply webview_position(Arguments& args, const Caller& caller) {
    return on_webview(args, caller, [](backend::Webview& w, const std::string&) {
      return physical_position(w.bounds().position, w.scale());
    });
  }
  Reply webview_size(Arguments& args, const Caller& caller) {
    return on_webview(args, caller, [](backend::Webview& w, const std::string&) {
      return physical_size(w.bounds().size, w.scale());
    });
  }

  Reply internal_toggle_devtools(Arguments& args, const Caller& caller) {
    return on_webview(args, caller, [](backend::Webview& w, const std::string& label) -> Reply {
      if (w.toggle_devtools()) return json(nullptr);
      return "devtools are not enabled for web view `" + label + "`";
    });
  }

  const WindowRegistry& windows_;
};

}  // namespace

std::unique_ptr<Plugin> webview_group(const WindowRegistry& windows) {
  return std::make_unique<WebviewGroup>(windows);
}

}  // namespace casement
