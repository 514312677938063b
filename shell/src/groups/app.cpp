// The "app" group: what the application and the shell say about themselves.
#include "groups/app_path_resources.hpp"

#include <casement/semver.hpp>

namespace casement {
namespace {

// The project's version, from the build.
constexpr std::string_view shell_version = CASEMENT_VERSION;

class AppGroup final : public Plugin {
public:
  explicit AppGroup(PackageInfo package) : package_(std::move(package)) {}
  std::string_view name() const override { return "app"; }

  bool handle(PluginCall call) override {
    std::string value;
    if (call.command == "name") value = package_.name;
    else if (call.command == "version") value = semver_text(package_.version);
    else if (call.command == "shell_version") value = shell_version;
    else return false;
    call.request.answer.resolve_text(value);
    return true;
  }

private:
  PackageInfo package_;
};

}  // namespace

std::unique_ptr<Plugin> app_group(PackageInfo package) {
  return std::make_unique<AppGroup>(std::move(package));
}

}  // namespace casement
