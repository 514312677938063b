// The "app" group: what the application and the shell say about themselves.
#include "groups.hpp"

#include "app.hpp"

#include <nlohmann/json.hpp>

namespace casement::gtk::core {
namespace {

constexpr std::string_view shell_version = CASEMENT_VERSION;

// Joins the parts in semantic version order: 1.2.3 with pre "beta.1" and build "7" gives
// "1.2.3-beta.1+7". Empty parts leave out their separator too.
std::string version_text(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre.empty()) text += "-" + version.pre;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

// Answers every command at once from the application's context, and keeps only a reference to the
// App, which must outlive the group.
class AppGroup final : public Plugin {
public:
  explicit AppGroup(const App& app) : app_(app) {}
  std::string_view name() const override { return "app"; }

  bool handle(PluginCall call) override {
    const auto& package = app_.context().package;
    std::string value;
    // An unknown command returns false before the answer is touched, leaving the request
    // unanswered by this group.
    if (call.command == "name") value = package.name;
    else if (call.command == "version") value = version_text(package.version);
    else if (call.command == "shell_version") value = shell_version;
    else return false;
    call.request.answer.resolve_text(value);
    return true;
  }

private:
  const App& app_;
};

}  // namespace

std::unique_ptr<Plugin> app_group(const App& app) { return std::make_unique<AppGroup>(app); }

}  // namespace casement::gtk::core
