// The "path" group: the user's and the application's directories, and path texts with POSIX
// rules. Only resolve_directory looks anything up (GLib's XDG directories); the rest is text.
//
// `directory` is a name or its number:
//   1 audio         2 cache       3 config        4 data           5 localData
//   6 document      7 download    8 picture       9 public        10 template
//  11 video        12 resource   13 appConfig    14 appData       15 appLocalData
//  16 appCache     17 appLog     18 desktop      19 executable    20 font
//  21 home         22 runtime    23 temp
// The app* ones are the user's config, data, cache and state directories with the application's
// identifier appended (appLog: <state>/<identifier>/logs); resource is the executable's
// directory, executable ~/.local/bin, font <data>/fonts.
#include "groups.hpp"

#include "app.hpp"
#include <casement/arguments.hpp>
#include "posix_path.hpp"

#include <glib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

namespace casement::gtk::core {
namespace {

using nlohmann::json;

// The order is part of the page interface: the entry at index i answers to number i + 1. A name
// put in the middle would renumber those after it. The range in resolve_directory's error text
// follows this table's length.
constexpr std::array<std::string_view, 23> directory_names = {
    "audio",      "cache",   "config",       "data",     "localData", "document",
    "download",   "picture", "public",       "template", "video",     "resource",
    "appConfig",  "appData", "appLocalData", "appCache", "appLog",    "desktop",
    "executable", "font",    "home",         "runtime",  "temp",
};

// Maps a name or a number to the table's own spelling. The view returned points into the static
// table, not into `value`, so it stays valid after the request is gone. An unlisted name or a
// value of another type gives nothing.
std::optional<std::string_view> directory_name(const json& value) {
  if (value.is_string()) {
    for (auto name : directory_names)
      if (name == value.get_ref<const std::string&>()) return name;
  } else if (const auto number = whole_number(value)) {
    // Numbers count from 1: 7 reads directory_names[6], "download", while 0 and 24 fall outside
    // and give nothing.
    if (*number >= 1 && *number <= directory_names.size()) return directory_names[*number - 1];
  }
  return std::nullopt;
}

// Folds null and the empty string into "nothing". GLib returns null for a special directory that
// is not set up, and a std::string must not be built from null.
std::optional<std::string> text(const char* value) {
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> special(GUserDirectory which) {
  return text(g_get_user_special_dir(which));
}

std::optional<std::string> executable_directory() {
  std::error_code error;
  // The error_code overload keeps an unreadable link from throwing; the caller sees a missing
  // directory instead.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.parent_path().string();
}

std::string below(std::string_view base, std::string_view rest) {
  const std::string parts[] = {std::string(base), std::string(rest)};
  return posix_path::join(parts);
}

// The directory a name stands for on this system, or nothing when the system has none.
std::optional<std::string> lookup(std::string_view name, const std::string& identifier) {
  if (name == "audio") return special(G_USER_DIRECTORY_MUSIC);
  if (name == "cache") return text(g_get_user_cache_dir());
  if (name == "config") return text(g_get_user_config_dir());
  if (name == "data" || name == "localData") return text(g_get_user_data_dir());
  if (name == "document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "picture") return special(G_USER_DIRECTORY_PICTURES);
  if (name == "public") return special(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "template") return special(G_USER_DIRECTORY_TEMPLATES);
  if (name == "video") return special(G_USER_DIRECTORY_VIDEOS);
  if (name == "resource") return executable_directory();
  // With the identifier "org.example.app" and the usual XDG defaults this gives
  // ~/.config/org.example.app. Nothing here creates the directory or checks that it exists.
  if (name == "appConfig") return below(g_get_user_config_dir(), identifier);
  if (name == "appData" || name == "appLocalData") return below(g_get_user_data_dir(), identifier);
  if (name == "appCache") return below(g_get_user_cache_dir(), identifier);
  if (name == "appLog") return below(g_get_user_state_dir(), identifier + "/logs");
  if (name == "desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (name == "executable") return below(g_get_home_dir(), ".local/bin");
  if (name == "font") return below(g_get_user_data_dir(), "fonts");
  if (name == "home") return text(g_get_home_dir());
  if (name == "runtime") return text(g_get_user_runtime_dir());
  if (name == "temp") return text(g_get_tmp_dir());
  // directory_name lets through only names from the table, and the tests above cover each of them.
  // A name added there needs a line here, or it is reported as not known on this system.
  return std::nullopt;
}

// GLib hands over a newly allocated string, so it is copied and then released with g_free.
std::string current_directory() {
  gchar* directory = g_get_current_dir();
  std::string out = directory;
  g_free(directory);
  return out;
}

// A failure that is not the fault of an argument. Its own type keeps it apart from a JSON string,
// which is an ordinary answer.
struct Failed {
  std::string text;
};
using Result = std::variant<json, Failed>;

class PathGroup final : public Plugin {
public:
  explicit PathGroup(const App& app) : app_(app) {}
  std::string_view name() const override { return "path"; }

  // Returns false, with the request still unanswered, when run does not know the command;
  // otherwise it answers exactly once.
  bool handle(PluginCall call) override {
    auto& answer = call.request.answer;
    Arguments args(call.command, call.request.payload);
    auto result = run(call.command, args);
    if (!result) return false;
    // run reads the arguments, so their failures are known only now. They are tested first because
    // run then returns just a placeholder null. On success, bytes that are not valid UTF-8, which
    // a POSIX path may hold, are replaced, since a strict dump would throw.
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
    // The working directory is read anew for each request, so a change of it shows in the next
    // answer.
    if (command == "resolve") {
      const auto paths = args.texts("paths");
      return paths ? json(posix_path::resolve(*paths, current_directory())) : json();
    }
    if (command == "join") {
      const auto paths = args.texts("paths");
      return paths ? json(posix_path::join(*paths)) : json();
    }
    using Single = std::string (*)(std::string_view);
    // The three commands that take one path and return text share a signature, so only the
    // function differs. A null pointer means none of them matched and the tests go on.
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
    // An empty optional says "not a command of this group", while the json() returned above is a
    // null value for a command that is.
    return std::nullopt;
  }

  Result resolve_directory(Arguments& args) const {
    const json* directory = args.member("directory");
    const auto rest = args.optional_text("path");
    if (!directory || args.failed()) return json();
    const auto name = directory_name(*directory);
    if (!name) {
      // Recorded as an argument failure, which handle reports in place of the null returned next.
      args.fail("directory", "unknown directory " + describe(*directory) +
                                 ", expected a name such as \"appData\" or a number from 1 to 23");
      return json();
    }
    const auto base = lookup(*name, app_.context().config.identifier);
    // The argument was valid but the system has no such directory, for example a user without a
    // configured music folder. That goes back as Failed, not through args.
    if (!base)
      return Failed{"the " + std::string(*name) + " directory is not known on this system"};
    // Without a `path` the base goes out just as lookup gave it; only the two-part form passes
    // through join.
    if (!rest) return json(*base);
    const std::string parts[] = {*base, *rest};
    return json(posix_path::join(parts));
  }

  const App& app_;
};

}  // namespace

std::unique_ptr<Plugin> path_group(const App& app) { return std::make_unique<PathGroup>(app); }

}  // namespace casement::gtk::core
