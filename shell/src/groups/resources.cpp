// The "resources" group: closing what a page holds by resource id. The shell hands out no
// resources yet, so every id is unknown.
#include "groups/app_path_resources.hpp"

#include <casement/arguments.hpp>

namespace casement {
namespace {

class ResourcesGroup final : public Plugin {
public:
  std::string_view name() const override { return "resources"; }

  bool handle(PluginCall call) override {
    if (call.command != "close") return false;
    Arguments args(call.command, call.request.payload);
    const auto rid = args.id("rid");
    if (args.failed()) call.request.answer.reject_text(args.failure());
    else call.request.answer.reject_text("resource id " + std::to_string(*rid) + " is invalid");
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> resources_group() { return std::make_unique<ResourcesGroup>(); }

}  // namespace casement
