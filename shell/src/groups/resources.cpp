// The "resources" group: closing what a page holds by resource id.
#include "groups/app_path_resources.hpp"

#include <casement/arguments.hpp>

namespace casement {
namespace {

class ResourcesGroup final : public Plugin {
public:
  explicit ResourcesGroup(ResourceTable& table) : table_(table) {}

  std::string_view name() const override { return "resources"; }

  bool handle(PluginCall call) override {
    if (call.command != "close") return false;
    Arguments args(call.command, call.request.payload);
    const auto rid = args.id("rid");
    auto& answer = call.request.answer;
    if (args.failed()) answer.reject_text(args.failure());
    else if (!table_.close(*rid, call.request.caller.webview)) answer.reject_text(ResourceTable::invalid(*rid));
    else answer.send(Answer::success("null"));
    return true;
  }

private:
  ResourceTable& table_;
};

}  // namespace

std::unique_ptr<Plugin> resources_group(ResourceTable& table) {
  return std::make_unique<ResourcesGroup>(table);
}

}  // namespace casement
