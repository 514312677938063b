// The "app" group: what the application and the shell say about themselves.
#include "groups/groups.hpp"
#include "groups/command_table.hpp"

#include <casement/semver.hpp>

#include <array>

namespace casement {
namespace {

// The project's version, from the build.
constexpr std::string_view casement_version = CASEMENT_VERSION;

using nlohmann::json;

// Answers pages asking for the application's name and version, taken from the package it holds,
// and for the shell's own version, fixed at build time. A call enters through handle, and
// run_command picks the method from the table and sends its Reply.
class AppGroup final : public Plugin {
public:
  explicit AppGroup(PackageInfo package) : package_(std::move(package)) {}
  std::string_view name() const override { return "app"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<AppGroup>>({
        {"name", &AppGroup::package_name},
        {"version", &AppGroup::version},
        {"shell_version", &AppGroup::shell_version},
    });
    return run_command(*this, commands, call);
  }

private:
  // Wrapped in json because a bare std::string would select Reply's failure alternative and reject
  // the call.
  Reply package_name(Arguments&, const Caller&) { return json(package_.name); }
  Reply version(Arguments&, const Caller&) { return json(semver_text(package_.version)); }
  Reply shell_version(Arguments&, const Caller&) { return json(casement_version); }

  PackageInfo package_;
};

}  // namespace

std::unique_ptr<Plugin> app_group(PackageInfo package) {
  return std::make_unique<AppGroup>(std::move(package));
}

}  // namespace casement
