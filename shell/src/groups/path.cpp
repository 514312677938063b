// The "path" group: the user's and the application's directories, and path texts with POSIX
// rules. Only resolve_directory asks the platform anything; the rest is text.
#include "groups/app_path_resources.hpp"
#include "path/posix_path.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <optional>
#include <variant>

namespace casement {
namespace {

using nlohmann::json;
using Base = PlatformDirectories::Base;

// What a `directory` name stands for. The app* ones are a platform directory with the
// application's identifier below it, then `under`.
struct Directory {
  std::string_view name;
  Base base;
  bool app = false;
  std::string_view under = {};
};

// In the order of their numbers, from 1.
constexpr std::array<Directory, 23> directories = {{
    {"audio", Base::audio},
    {"cache", Base::cache},
    {"config", Base::config},
    {"data", Base::data},
    {"localData", Base::local_data},
    {"document", Base::document},
    {"download", Base::download},
    {"picture", Base::picture},
    {"public", Base::public_share},
    {"template", Base::templates},
    {"video", Base::video},
    {"resource", Base::resource},
    {"appConfig", Base::config, true},
    {"appData", Base::data, true},
    {"appLocalData", Base::local_data, true},
    {"appCache", Base::cache, true},
    {"appLog", Base::state, true, "logs"},
    {"desktop", Base::desktop},
    {"executable", Base::executable},
    {"font", Base::font},
    {"home", Base::home},
    {"runtime", Base::runtime},
    {"temp", Base::temp},
}};

// A name or its number.
const Directory* named_directory(const json& value) {
  if (value.is_string()) {
    for (const auto& directory : directories)
      if (directory.name == value.get_ref<const std::string&>()) return &directory;
  } else if (const auto number = whole_number(value)) {
    if (*number >= 1 && *number <= directories.size()) return &directories[*number - 1];
  }
  return nullptr;
}

struct Failed {
  std::string text;
};
using Result = std::variant<json, Failed>;

class PathGroup final : public Plugin {
public:
  PathGroup(std::string identifier, std::unique_ptr<const PlatformDirectories> platform)
      : identifier_(std::move(identifier)), platform_(std::move(platform)) {}
  std::string_view name() const override { return "path"; }

  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    Arguments args(call.command, call.request.payload);
    auto result = run(call.command, args);
    if (!result) return false;
    if (args.failed()) answer.reject_text(args.failure());
    else if (const auto* failed = std::get_if<Failed>(&*result)) answer.reject_text(failed->text);
    else
      answer.send(Answer::success(
          std::get<json>(*result).dump(-1, ' ', false, json::error_handler_t::replace)));
    return true;
  }

private:
  // The command's value or failure, or nothing for a command of another group. After an
  // argument failure the value is not used.
  std::optional<Result> run(std::string_view command, Arguments& args) const {
    if (command == "resolve_directory") return resolve_directory(args);
    if (command == "resolve") {
      const auto paths = args.texts("paths");
      return paths ? json(posix_path::resolve(*paths, platform_->current())) : json();
    }
    if (command == "join") {
      const auto paths = args.texts("paths");
      return paths ? json(posix_path::join(*paths)) : json();
    }
    using Single = std::string (*)(std::string_view);
    Single single = nullptr;
    if (command == "normalize") single = posix_path::normalize;
    else if (command == "dirname") single = posix_path::dirname;
    else if (command == "extname") single = posix_path::extname;
    if (single) {
      const auto path = args.text("path");
      return path ? json(single(*path)) : json();
    }
    if (command == "basename") {
      const auto path = args.text("path");
      const auto suffix = args.optional_text("ext");
      return path ? json(posix_path::basename(*path, suffix.value_or(""))) : json();
    }
    if (command == "is_absolute") {
      const auto path = args.text("path");
      return path ? json(posix_path::is_absolute(*path)) : json();
    }
    return std::nullopt;
  }

  Result resolve_directory(Arguments& args) const {
    const json* value = args.member("directory");
    const auto rest = args.optional_text("path");
    if (!value || args.failed()) return json();
    const auto* directory = named_directory(*value);
    if (!directory) {
      args.fail("directory", "unknown directory " + describe(*value) +
                                 ", expected a name such as \"appData\" or a number from 1 to 23");
      return json();
    }
    const auto base = platform_->find(directory->base);
    if (!base)
      return Failed{"the " + std::string(directory->name) +
                    " directory is not known on this system"};
    // The platform's own answer stands as it is.
    if (!directory->app && !rest) return json(*base);
    const std::string parts[] = {*base, directory->app ? identifier_ : std::string(),
                                 std::string(directory->under), rest.value_or("")};
    return json(posix_path::join(parts));
  }

  std::string identifier_;
  std::unique_ptr<const PlatformDirectories> platform_;
};

}  // namespace

std::unique_ptr<Plugin> path_group(std::string identifier,
                                   std::unique_ptr<const PlatformDirectories> directories) {
  return std::make_unique<PathGroup>(std::move(identifier), std::move(directories));
}

}  // namespace casement
