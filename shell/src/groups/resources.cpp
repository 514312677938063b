// The "resources" group: closing what a page holds by resource id.
#include "groups/groups.hpp"
#include "groups/command_table.hpp"

#include <casement/arguments.hpp>

#include <array>

namespace casement {
namespace {

// Plugin with a single command: `close` drops one entry of the shared ResourceTable on behalf of
// the calling web view.
class ResourcesGroup final : public Plugin {
public:
  explicit ResourcesGroup(ResourceTable& table) : table_(table) {}

  std::string_view name() const override { return "resources"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<ResourcesGroup>>({
        {"close", &ResourcesGroup::close},
    });
    return run_command(*this, commands, call);
  }

private:
  Reply close(Arguments& args, const Caller& caller) {
    const auto rid = args.id("rid");
    // `rid` is dereferenced below, so a failed read has to return first.
    if (args.failed()) return args.failure();
    // The caller's web view goes along with the id, and a close that reports false is answered as
    // an invalid id.
    if (!table_.close(*rid, caller.webview)) return ResourceTable::invalid(*rid);
    return nlohmann::json(nullptr);
  }

  ResourceTable& table_;
};

}  // namespace

std::unique_ptr<Plugin> resources_group(ResourceTable& table) {
  return std::make_unique<ResourcesGroup>(table);
}

}  // namespace casement
