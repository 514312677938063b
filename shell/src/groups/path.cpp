// The "path" group: the user's and the application's directories, and path texts with POSIX
// rules. Only resolve_directory asks the platform anything; the rest is text.
#include "groups/groups.hpp"
#include "groups/command_table.hpp"
#include "path/app_folder.hpp"
#include "path/posix_path.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <optional>

namespace casement {
namespace {

using nlohmann::json;
using Base = PlatformDirectories::Base;

// What a `directory` name stands for. The app* ones are a platform directory with the
// application's identifier below it, then `under`.
struct Directory {
  // Compared exactly, so case matters: "appData" is known, "appdata" is not.
  std::string_view name;
  Base base;
  // When set, the folder comes from app_folder and the identifier, not straight from the platform.
  bool app = false;
  // A further folder below that one; just `appLog` has one.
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
  // A string is only ever taken as a name, so "14" finds nothing while the number 14 finds
  // `appData`.
  if (value.is_string()) {
    for (const auto& directory : directories)
      if (directory.name == value.get_ref<const std::string&>()) return &directory;
  } else if (const auto number = whole_number(value)) {
    // Numbers start at 1 and the array at 0: 1 is `audio`, 17 `appLog` and 23 `temp`, while 0 and
    // 24 find nothing. Moving or inserting an entry in the array changes the numbers pages use.
    if (*number >= 1 && *number <= directories.size()) return &directories[*number - 1];
  }
  return nullptr;
}

// Every command reads its arguments, returns the recorded failure if there is one, and leaves the
// text work to posix_path.
class PathGroup final : public Plugin {
public:
  PathGroup(std::string identifier, std::unique_ptr<const PlatformDirectories> platform)
      : identifier_(std::move(identifier)), platform_(std::move(platform)) {}
  std::string_view name() const override { return "path"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<PathGroup>>({
        {"resolve_directory", &PathGroup::resolve_directory},
        {"resolve", &PathGroup::resolve},
        {"join", &PathGroup::join},
        {"normalize", &PathGroup::normalize},
        {"dirname", &PathGroup::dirname},
        {"extname", &PathGroup::extname},
        {"basename", &PathGroup::basename},
        {"is_absolute", &PathGroup::is_absolute},
    });
    return run_command(*this, commands, call);
  }

private:
  // Also hands over platform_->current(), so the platform has a part in this answer, unlike in
  // `join`.
  Reply resolve(Arguments& args, const Caller&) {
    const auto paths = args.texts("paths");
    if (args.failed()) return args.failure();
    return json(posix_path::resolve(*paths, platform_->current()));
  }

  Reply join(Arguments& args, const Caller&) {
    const auto paths = args.texts("paths");
    if (args.failed()) return args.failure();
    return json(posix_path::join(*paths));
  }

  // A command that makes one path text of another.
  static Reply one_path(Arguments& args, std::string (*apply)(std::string_view)) {
    const auto path = args.text("path");
    if (args.failed()) return args.failure();
    return json(apply(*path));
  }
  // These three differ only in the function they pass, which must take and return one text.
  Reply normalize(Arguments& args, const Caller&) { return one_path(args, posix_path::normalize); }
  Reply dirname(Arguments& args, const Caller&) { return one_path(args, posix_path::dirname); }
  Reply extname(Arguments& args, const Caller&) { return one_path(args, posix_path::extname); }

  Reply basename(Arguments& args, const Caller&) {
    const auto path = args.text("path");
    const auto suffix = args.optional_text("ext");
    if (args.failed()) return args.failure();
    // A missing `ext` is passed as an empty suffix.
    return json(posix_path::basename(*path, suffix.value_or("")));
  }

  Reply is_absolute(Arguments& args, const Caller&) {
    const auto path = args.text("path");
    if (args.failed()) return args.failure();
    return json(posix_path::is_absolute(*path));
  }

  // Goes from the name or number to an entry, from there to the platform's or the application's
  // folder, and joins the rest on to it.
  Reply resolve_directory(Arguments& args, const Caller&) {
    const json* value = args.member("directory");
    const auto rest = args.optional_text("path");
    // Covers a missing `directory` as well as a `path` of the wrong type.
    if (!value || args.failed()) return args.failure();
    const auto* directory = named_directory(*value);
    if (!directory) {
      args.fail("directory", "unknown directory " + describe(*value) +
                                 ", expected a name such as \"appData\" or a number from 1 to 23");
      return args.failure();
    }
    const auto base = directory->app ? app_folder(*platform_, directory->base, identifier_)
                                     : platform_->find(directory->base);
    // The argument was valid but the system has no such folder, so the reply is a plain text and
    // not an argument failure.
    if (!base)
      return "the " + std::string(directory->name) + " directory is not known on this system";
    // The platform's own answer stands as it is.
    if (!directory->app && !rest) return json(*base);
    // For `appLog` with the path "a.txt" the parts are the application's folder, "logs" and
    // "a.txt"; for `desktop` the middle one is empty. Application folders go through the join even
    // when no `path` was given.
    const std::string parts[] = {*base, std::string(directory->under), rest.value_or("")};
    return json(posix_path::join(parts));
  }

  // Used only for the entries marked `app`.
  std::string identifier_;
  // Must not be null: `resolve` and `resolve_directory` use it without a check.
  std::unique_ptr<const PlatformDirectories> platform_;
};

}  // namespace

// Takes over `directories`, which has to point to an object.
std::unique_ptr<Plugin> path_group(std::string identifier,
                                   std::unique_ptr<const PlatformDirectories> directories) {
  return std::make_unique<PathGroup>(std::move(identifier), std::move(directories));
}

}  // namespace casement
