// The app, path and resources groups without an engine: path texts with POSIX rules, argument
// failures, and directory names over a fake platform.
#include "groups/groups.hpp"
#include "path/app_folder.hpp"
#include "reply.hpp"

#include <casement/semver.hpp>

#include <gtest/gtest.h>

#include <map>

namespace {

using casement::Answer;
using casement::PlatformDirectories;
using nlohmann::json;
using Base = PlatformDirectories::Base;

using unit::failure;
using unit::ok;
using unit::Reply;

// Calls a group's handler as the bridge would after the policy let the call through; nothing
// when the group does not know the command.
std::optional<Reply> call(casement::Plugin& group, const std::string& command,
                          casement::Payload args = json::object(), std::string webview = "main") {
  // The callback refers to this local, so the group has to answer before the function returns. A
  // handler that put the answer off would write to a variable that is gone.
  std::optional<Answer> answer;
  casement::AnswerChannel channel([&](std::optional<Answer> a) { answer = std::move(a); });
  casement::Caller caller{webview, webview, {}, {}};
  // The request carries the full name with the group in it, while the handler is given the bare
  // command beside it. Both are built from the same two strings, so they cannot disagree.
  casement::CommandRequest request{"plugin:" + std::string(group.name()) + "|" + command,
                                   std::move(args), std::move(channel), std::move(caller), std::nullopt};
  // The request moves into a temporary that ends with this condition, so an unused channel has
  // been dropped by the next line. A false result means the group does not know the command.
  if (!group.handle({command, std::move(request), {}})) return std::nullopt;
  // A command that was accepted but left unanswered becomes a failure of its own, so it cannot be
  // mistaken for an unknown command.
  if (!answer) return failure("no answer");
  // The answer is parsed back so that replies are compared as values and not by the spelling of
  // their JSON.
  return Reply{answer->kind == Answer::Kind::success, json::parse(answer->json)};
}

// A platform with a few directories of its own; the rest it does not know.
class FakeDirectories final : public PlatformDirectories {
public:
  std::optional<std::string> find(Base which) const override {
    // A base missing from the map is reported as unknown, which the groups have to turn into a
    // failure for the page.
    const auto it = known.find(which);
    if (it == known.end()) return std::nullopt;
    return it->second;
  }
  // The starting point for resolving relative paths. A fixed value keeps the expected texts
  // independent of where the tests run.
  std::string current() const override { return "/srv/example/here"; }

  // Some paths end in a slash or contain a doubled one, to show where the group tidies a path and
  // where it passes the platform's text on. The map is public so that a test can add or remove
  // bases.
  std::map<Base, std::string> known = {
      {Base::data, "/srv/example/home/.local/share"}, {Base::config, "/srv/example/home/.config/"},
      {Base::cache, "/srv/example/home/.cache"},      {Base::state, "/srv/example/home/.local/state"},
      {Base::home, "/srv/example/home/"},             {Base::temp, "/srv/example/tmp"},
      {Base::local_data, "/srv/example/var/local"},     {Base::font, "/srv/example/fonts"},
      {Base::runtime, "/srv/example/run//1000"},
  };
};

std::unique_ptr<casement::Plugin> path_group() {
  return casement::path_group("io.vintrel", std::make_unique<FakeDirectories>());
}

json path(const char* p) { return {{"path", p}}; }
// The explicit vector makes an empty list an empty JSON array; plain empty braces would give null
// and test something else.
json paths(std::initializer_list<const char*> parts) {
  return {{"paths", json(std::vector<std::string>(parts.begin(), parts.end()))}};
}

TEST(PathGroup, PathTexts) {
  auto group = path_group();
  // normalize drops empty and "." parts and lets ".." cancel the part before it: "/a//b/./c/../d"
  // becomes "/a/b/d". With nothing left to cancel, ".." stays in a relative path and vanishes at
  // the root. A trailing slash survives normalize and join but not resolve. join glues "/x" and
  // "/y" into "/x/y", whereas resolve starts again at the last absolute part, so "/a", "/b", "c/"
  // gives "/b/c". If no part is absolute, resolve begins at the current directory.
  const std::tuple<const char*, json, Reply> cases[] = {
      {"normalize", path("/a//b/./c/../d"), ok("/a/b/d")},
      {"normalize", path("a/../../b"), ok("../b")},
      {"normalize", path("/../../a"), ok("/a")},
      {"normalize", path("a/b/"), ok("a/b/")},
      {"normalize", path("a/.."), ok(".")},
      {"normalize", path(""), ok(".")},
      {"normalize", path("//"), ok("/")},
      {"join", paths({"a", "b/../c", "", "d/"}), ok("a/c/d/")},
      {"join", paths({"/x", "/y"}), ok("/x/y")},
      {"join", paths({}), ok(".")},
      {"join", paths({"", ""}), ok(".")},
      {"resolve", paths({"/a/b", "../c", "d"}), ok("/a/c/d")},
      {"resolve", paths({"/a", "/b", "c/"}), ok("/b/c")},
      {"resolve", paths({"x", "y"}), ok("/srv/example/here/x/y")},
      {"resolve", paths({"../x"}), ok("/srv/example/x")},
      {"resolve", paths({}), ok("/srv/example/here")},
      {"dirname", path("/a//b/"), ok("/a")},
      {"dirname", path("/a"), ok("/")},
      {"dirname", path("a"), ok(".")},
      {"dirname", path("//"), ok("/")},
      {"dirname", path(""), ok(".")},
      {"basename", path("/a/b.txt/"), ok("b.txt")},
      {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, ok("b")},
      {"basename", {{"path", "/a/.txt"}, {"ext", ".txt"}}, ok(".txt")},
      {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, ok("b.txt")},
      {"basename", path("/"), ok("")},
      {"extname", path("a/b.tar.gz"), ok(".gz")},
      {"extname", path("a/.bashrc"), ok("")},
      {"extname", path("a."), ok(".")},
      {"extname", path(".."), ok("")},
      {"extname", path("dir.d/Makefile"), ok("")},
      {"is_absolute", path("/x"), ok(true)},
      {"is_absolute", path("x/y"), ok(false)},
      {"is_absolute", path(""), ok(false)},
  };
  // For names, a dot counts as an extension when something stands before it: ".bashrc" has none,
  // "a." has ".". Likewise basename removes the given ending unless nothing would remain, so
  // ".txt" keeps its name.
  for (const auto& [command, args, expected] : cases)
    EXPECT_EQ(call(*group, command, args), expected) << command << " " << args;
  // The path exists on disk, but the group has no such command, so the call is declined and not
  // answered with a failure.
  EXPECT_EQ(call(*group, "exists", path("/")), std::nullopt);
}

TEST(PathGroup, ArgumentFailures) {
  auto group = path_group();
  // Typed as a payload and not as JSON, so that one case can send raw bytes. Each failure names
  // the argument as well as the command, and a wrong element inside an array is reported by its
  // own type.
  const std::tuple<const char*, casement::Payload, Reply> cases[] = {
      {"join", json{{"paths", {"a", 1}}},
       failure("invalid args `paths` for command `join`: invalid type: integer `1`, expected a "
               "string")},
      {"join", json{{"paths", "a"}},
       failure("invalid args `paths` for command `join`: invalid type: string \"a\", expected a "
               "sequence of strings")},
      {"dirname", json::object(),
       failure(
           "invalid args `path` for command `dirname`: command dirname missing required key path")},
      {"basename", json{{"path", "a"}, {"ext", 1}},
       failure("invalid args `ext` for command `basename`: invalid type: integer `1`, expected a "
               "string")},
      {"normalize", json::array({"a"}),
       failure("invalid args `path` for command `normalize`: command normalize missing required "
               "key path")},
      {"is_absolute", casement::Bytes{'/', 'x'},
       failure("invalid args `path` for command `is_absolute`: command is_absolute expected a "
               "value for key path but the IPC call used a bytes payload")},
  };
  for (const auto& [command, args, expected] : cases)
    EXPECT_EQ(call(*group, command, args), expected) << command;
}

TEST(PathGroup, DirectoriesByNameAndNumber) {
  auto group = path_group();
  // For a directory argument that is no valid name or number; the text describes the value by its
  // JSON type.
  const auto unknown = [](const std::string& what) {
    return failure("invalid args `directory` for command `resolve_directory`: unknown directory " +
                   what + ", expected a name such as \"appData\" or a number from 1 to 23");
  };
  // For a valid name whose base the platform cannot supply. This is worded as a state of the
  // system, not as an invalid argument.
  const auto not_known = [](const std::string& name) {
    return failure("the " + name + " directory is not known on this system");
  };
  // Columns are the directory, the path below it (null for none) and the reply. The app folders
  // are a base plus the identifier, so appData is the data base with "/io.vintrel"; the log folder
  // is taken from the state base and adds "/logs". A path below is joined and normalised: appCache
  // with "logs/../x.txt" ends in "io.vintrel/x.txt". Names are case-sensitive, and "state" is
  // refused although the platform has that base. 0 and 24 lie just outside the valid numbers.
  const std::tuple<json, json, Reply> cases[] = {
      {"appData", nullptr, ok("/srv/example/home/.local/share/io.vintrel")},
      {14, nullptr, ok("/srv/example/home/.local/share/io.vintrel")},
      {"appConfig", nullptr, ok("/srv/example/home/.config/io.vintrel")},
      {13, nullptr, ok("/srv/example/home/.config/io.vintrel")},
      {"appLocalData", nullptr, ok("/srv/example/var/local/io.vintrel")},
      {"appCache", "logs/../x.txt", ok("/srv/example/home/.cache/io.vintrel/x.txt")},
      {"appLog", nullptr, ok("/srv/example/home/.local/state/io.vintrel/logs")},
      {17, "a/", ok("/srv/example/home/.local/state/io.vintrel/logs/a/")},
      // The platform's own answer stands as it is; with a path below it, joined.
      {"config", nullptr, ok("/srv/example/home/.config/")},
      {"home", nullptr, ok("/srv/example/home/")},
      {"runtime", nullptr, ok("/srv/example/run//1000")},
      {21, "x//y", ok("/srv/example/home/x/y")},
      {"font", nullptr, ok("/srv/example/fonts")},
      {"temp", nullptr, ok("/srv/example/tmp")},
      {23, nullptr, ok("/srv/example/tmp")},
      {1, nullptr, not_known("audio")},
      {"desktop", "x", not_known("desktop")},
      {"video", nullptr, not_known("video")},
      {"AppData", nullptr, unknown("string \"AppData\"")},
      {"state", nullptr, unknown("string \"state\"")},
      {0, nullptr, unknown("integer `0`")},
      {24, nullptr, unknown("integer `24`")},
      {-3, nullptr, unknown("integer `-3`")},
      {1.5, nullptr, unknown("floating point `1.5`")},
      {true, nullptr, unknown("boolean `true`")},
      {"home", 5,
       failure("invalid args `path` for command `resolve_directory`: invalid type: integer `5`, "
               "expected a string")},
  };
  for (const auto& [directory, rest, expected] : cases) {
    json args{{"directory", directory}};
    // Null in the table means the argument is left out altogether, not sent as null.
    if (!rest.is_null()) args["path"] = rest;
    EXPECT_EQ(call(*group, "resolve_directory", args), expected) << args;
  }
  EXPECT_EQ(call(*group, "resolve_directory", json::object()),
            failure("invalid args `directory` for command `resolve_directory`: command "
                    "resolve_directory missing required key directory"));
}

// Each number from 1 to 23 names the directory of that name, in order.
TEST(PathGroup, NumbersNameTheDirectoriesInOrder) {
  // The position matters: a page's number n stands for the name at index n - 1. Pages send these
  // numbers, so a reordering would silently change which directory they get.
  const char* names[] = {"audio",      "cache",   "config",       "data",     "localData",
                         "document",   "download", "picture",     "public",   "template",
                         "video",      "resource", "appConfig",   "appData",  "appLocalData",
                         "appCache",   "appLog",   "desktop",     "executable", "font",
                         "home",       "runtime",  "temp"};
  // Every base known, each under its own path, so that any two names that differ answer apart.
  auto platform = std::make_unique<FakeDirectories>();
  // Counts on the bases being numbered from 0 without gaps and on `state` being the last. A base
  // added after it would stay unknown to this platform.
  for (int base = 0; base <= static_cast<int>(Base::state); ++base)
    platform->known[static_cast<Base>(base)] = "/base" + std::to_string(base);
  auto group = casement::path_group("id", std::move(platform));
  for (int number = 1; number <= 23; ++number) {
    const auto by_number = call(*group, "resolve_directory", json{{"directory", number}});
    const auto by_name = call(*group, "resolve_directory", json{{"directory", names[number - 1]}});
    // Two identical failures would also compare equal, so success is required first.
    ASSERT_TRUE(by_number && by_number->ok) << number;
    EXPECT_EQ(by_number, by_name) << number;
  }
}

// The engine's site data goes where a page's appData and appCache point, and nowhere without them.
TEST(PathGroup, SiteDataLivesInTheAppDataAndCacheFolders) {
  auto group = path_group();
  // Uses a platform of its own with the same paths as the group's, so the two results can be
  // compared although they are computed separately.
  const auto folders = casement::site_folders(FakeDirectories(), "io.vintrel");
  ASSERT_TRUE(folders);
  EXPECT_EQ(call(*group, "resolve_directory", json{{"directory", "appData"}}), ok(folders->data));
  EXPECT_EQ(call(*group, "resolve_directory", json{{"directory", "appCache"}}), ok(folders->cache));
  EXPECT_EQ(folders->data, "/srv/example/home/.local/share/io.vintrel");
  EXPECT_EQ(folders->cache, "/srv/example/home/.cache/io.vintrel");
  // Each is removed in turn from a fresh platform. Losing one is enough to get no folders at all,
  // not a pair with one side empty.
  for (const Base missing : {Base::data, Base::cache}) {
    FakeDirectories platform;
    platform.known.erase(missing);
    EXPECT_EQ(casement::site_folders(platform, "io.vintrel"), std::nullopt)
        << static_cast<int>(missing);
  }
}

TEST(AppGroup, AnswersNameAndVersions) {
  casement::PackageInfo package;
  package.name = "Vintrel";
  package.version = {1, 2, 3, "rc.1", "b5"};
  // The parts are put together as a version text: a hyphen before the pre-release and a plus sign
  // before the build.
  auto group = casement::app_group(package);
  EXPECT_EQ(call(*group, "name"), ok("Vintrel"));
  EXPECT_EQ(call(*group, "version"), ok("1.2.3-rc.1+b5"));
  // The build's version: the e2e test holds its value.
  const auto shell = call(*group, "shell_version");
  // Only the form is checked after this, so a new build version needs no change here.
  ASSERT_TRUE(shell && shell->ok);
  EXPECT_TRUE(casement::parse_semver(shell->value.get<std::string>())) << shell->value;
  EXPECT_EQ(call(*group, "app_hide"), std::nullopt);
}

// Stands for a native object: says when it is released.
class Marker final : public casement::Resource {
public:
  // The static name lets a look-up say which kind was asked for; the virtual kind() says what the
  // found object really is. The two have to agree within a class for the failure texts to be
  // right.
  static constexpr std::string_view kind_name = "image";
  Marker(std::vector<std::string>& released, std::string name)
      : released_(released), name_(std::move(name)) {}
  // Writes to the test's list, so that list has to outlive every marker.
  ~Marker() override { released_.push_back(name_); }
  std::string_view kind() const override { return kind_name; }

private:
  std::vector<std::string>& released_;
  std::string name_;
};

// Leaves no trace when released; the tests follow it through the table's size or through look-ups.
class OtherKind final : public casement::Resource {
public:
  static constexpr std::string_view kind_name = "menu item";
  std::string_view kind() const override { return kind_name; }
};

// What a look-up gives a page: "found" or its failure.
template <typename T>
std::string outcome(const std::variant<T*, std::string>& found) {
  // The failure text is passed on as it is. A null pointer gets a word of its own, so it cannot
  // pass for a successful look-up.
  if (auto* failure = std::get_if<std::string>(&found)) return *failure;
  return std::get<T*>(found) ? "found" : "null";
}

TEST(ResourceTable, BelongsToTheWebViewThatMadeItUntilItsDocumentGoes) {
  // Declared before the table and thus destroyed after it: markers still in the table at the end
  // would write to this list from their destructors.
  std::vector<std::string> released;
  casement::ResourceTable table;
  const auto first = table.add("main", std::make_unique<Marker>(released, "first"));
  const auto other = table.add("side", std::make_unique<Marker>(released, "other"));
  const auto second = table.add("main", std::make_unique<Marker>(released, "second"));
  const auto item = table.add("main", std::make_unique<OtherKind>());
  // One sequence serves all web views and starts at 1, so the resource of "side" takes number 2
  // between those of "main".
  EXPECT_EQ((std::vector{first, other, second, item}), (std::vector<casement::ResourceId>{1, 2, 3, 4}));

  EXPECT_EQ(outcome(table.find<Marker>(first, "main")), "found");
  // The same wording as for id 9 below, which was not handed out. A page therefore cannot learn
  // from the message that another web view holds the id.
  EXPECT_EQ(outcome(table.find<Marker>(other, "main")), "resource id 2 is invalid");
  EXPECT_EQ(outcome(table.find<Marker>(9, "main")), "resource id 9 is invalid");
  // The page owns this one, so the failure may name its kind. The article follows the name: "a
  // menu item" but "an image".
  EXPECT_EQ(outcome(table.find<Marker>(item, "main")), "resource id 4 is a menu item, not an image");
  EXPECT_EQ(outcome(table.find<OtherKind>(first, "main")), "resource id 1 is an image, not a menu item");

  // A page closes only its own; another web view's id reads as unknown and stays.
  EXPECT_FALSE(table.close(other, "main"));
  EXPECT_TRUE(table.close(first, "main"));
  // The first close removed the entry, so a second finds nothing and the object is released once.
  EXPECT_FALSE(table.close(first, "main"));
  EXPECT_EQ(released, std::vector<std::string>{"first"});

  // A new document (or the web view going) releases what the old one made, and nothing else.
  table.forget("main");
  // "first" was closed earlier and is not released again. The unrecorded menu item is gone too, as
  // the size of 1 below shows; what remains belongs to "side".
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(outcome(table.find<Marker>(other, "side")), "found");
  // Ids are never handed out twice.
  EXPECT_EQ(table.add("main", std::make_unique<OtherKind>()), 5u);

  // Releases what is left whichever web view owns it: the marker of "side" and the menu item just
  // added as number 5.
  table.clear();
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second", "other"}));
  EXPECT_EQ(table.size(), 0u);
}

TEST(ResourcesGroup, ClosesOnlyTheCallersOwnResources) {
  std::vector<std::string> released;
  casement::ResourceTable table;
  const auto mine = table.add("main", std::make_unique<Marker>(released, "mine"));
  const auto theirs = table.add("side", std::make_unique<Marker>(released, "theirs"));
  // The group works on this same table, not on one of its own, so closing through it shows in
  // `released`.
  auto group = casement::resources_group(table);
  // The caller defaults to "main" and id 2 belongs to "side", so this is refused and the resource
  // stays open. The later call made as "side" then succeeds with the same id.
  EXPECT_EQ(call(*group, "close", json{{"rid", theirs}}), failure("resource id 2 is invalid"));
  EXPECT_EQ(call(*group, "close", json{{"rid", mine}}), ok(nullptr));
  EXPECT_EQ(released, std::vector<std::string>{"mine"});
  EXPECT_EQ(call(*group, "close", json{{"rid", mine}}), failure("resource id 1 is invalid"));
  EXPECT_EQ(call(*group, "close", json{{"rid", theirs}}, "side"), ok(nullptr));
  EXPECT_EQ(call(*group, "close", json{{"rid", 3}}), failure("resource id 3 is invalid"));
  // An id outside the unsigned 32-bit range is an argument failure, not an unknown resource.
  // Converted without a check, -1 would wrap to 4294967295.
  EXPECT_EQ(call(*group, "close", json{{"rid", -1}}),
            failure("invalid args `rid` for command `close`: invalid type: integer `-1`, "
                    "expected u32"));
  // One above the largest 32-bit value; cut to 32 bits it would become 0.
  EXPECT_EQ(call(*group, "close", json{{"rid", 4294967296}}),
            failure("invalid args `rid` for command `close`: invalid type: integer `4294967296`, "
                    "expected u32"));
  EXPECT_EQ(call(*group, "open"), std::nullopt);
}

}  // namespace
