#include <casement/opener.hpp>
#include <casement/scripts.hpp>

namespace casement::opener {
namespace {

class Opener final : public Plugin {
public:
  Opener(Settings settings, std::unique_ptr<Launcher> launcher)
      : settings_(settings), launcher_(std::move(launcher)) {}

  std::string_view name() const override { return "opener"; }

  std::vector<std::string> page_scripts() const override {
    if (!settings_.intercept_links) return {};
    return {std::string(scripts::opener_links)};
  }

  // The commands arrive with the policy's scope checks.
  bool handle(PluginCall) override { return false; }

private:
  Settings settings_;
  std::unique_ptr<Launcher> launcher_;
};

}  // namespace

std::unique_ptr<Plugin> init(Settings settings, std::unique_ptr<Launcher> launcher) {
  return std::make_unique<Opener>(settings, std::move(launcher));
}

}  // namespace casement::opener
