// The access-control policy as the build generated it from the permission documents and the
// capability: the catalogue, the resolved tables, and the decision for each kind of call.
#include "generated_context.hpp"

#include "policy/decision.hpp"
#include <casement/policy.hpp>
#include <casement/policy_tables.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using casement::Caller;
using casement::Decision;
using casement::Origin;
using nlohmann::json;

// Built on first use and shared by the tests, so the references they take into it stay valid; it
// is const because a change would carry over into other tests.
const casement::Policy& policy() {
  static const casement::AppContext context = vintrel::generate_context();
  return context.policy;
}

// Splits on any run of whitespace, so an empty text gives no words and a trailing space adds none.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Each group's default set in its stored order, then the commands outside it.
struct Group {
  // The key in the catalogue. Grants and decisions use it without the `core:` prefix, as
  // `group_name` gives it.
  std::string key;
  std::string defaults;
  std::string others;
};

// The expected catalogue, written out by hand rather than read from the policy. The order of the
// defaults matters, since the default sets are compared as lists; the other commands are only
// compared as a set. A command added to the permission documents has to be added here and to the
// totals below.
const std::vector<Group> groups = {
    {"core:app", "version name shell_version", "app_hide app_show default_window_icon set_app_theme"},
    {"core:event", "listen unlisten emit emit_to", ""},
    {"core:image", "new from_bytes from_path rgba size", ""},
    {"core:menu",
     "new append prepend insert remove remove_at items get popup create_default set_as_app_menu "
     "set_as_window_menu text set_text is_enabled set_enabled set_accelerator "
     "set_as_windows_menu_for_nsapp set_as_help_menu_for_nsapp is_checked set_checked set_icon",
     ""},
    {"core:path", "resolve_directory resolve normalize join dirname extname basename is_absolute", ""},
    {"core:resources", "close", ""},
    {"core:tray",
     "new get_by_id remove_by_id set_icon set_menu set_tooltip set_title set_visible "
     "set_temp_dir_path set_icon_as_template set_show_menu_on_left_click",
     ""},
    {"core:webview", "get_all_webviews webview_position webview_size internal_toggle_devtools",
     "clear_all_browsing_data create_webview create_webview_window print reparent "
     "set_webview_background_color set_webview_focus set_webview_position set_webview_size "
     "set_webview_zoom webview_close webview_hide webview_show"},
    {"core:window",
     "get_all_windows scale_factor inner_position outer_position inner_size outer_size "
     "is_fullscreen is_minimized is_maximized is_focused is_decorated is_resizable is_maximizable "
     "is_minimizable is_closable is_visible is_enabled title current_monitor primary_monitor "
     "monitor_from_point available_monitors cursor_position theme internal_toggle_maximize",
     "center close create destroy hide maximize minimize request_user_attention "
     "set_always_on_bottom set_always_on_top set_background_color set_badge_count "
     "set_badge_label set_closable set_content_protected set_cursor_grab set_cursor_icon "
     "set_cursor_position set_cursor_visible set_decorations set_effects set_enabled set_focus "
     "set_fullscreen set_icon set_ignore_cursor_events set_max_size set_maximizable set_min_size "
     "set_minimizable set_overlay_icon set_position set_progress_bar set_resizable set_shadow "
     "set_size set_size_constraints set_skip_taskbar set_theme set_title set_title_bar_style "
     "set_visible_on_all_workspaces show start_dragging start_resize_dragging toggle_maximize "
     "unmaximize unminimize"},
    {"opener", "open_url reveal_item_in_dir", "open_path"},
};

// Permission identifiers use dashes where commands use underscores: `set_icon` gives
// `allow-set-icon`. The argument is a copy, so the caller's command keeps its underscores.
std::string dashed(std::string command) {
  for (auto& c : command) if (c == '_') c = '-';
  return command;
}

std::string group_name(const std::string& key) {
  // Drops the five characters of `core:`, so `core:window` becomes `window`; `opener` has no
  // prefix and is returned as it is.
  return key.starts_with("core:") ? key.substr(5) : key;
}

// The same four entries are expected in the permission, in the group's scope and in the decisions.
// They are compared as lists, so their order counts.
const std::vector<json> opener_urls = {
    {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};

TEST(PolicyCatalogue, HoldsElevenEntriesInKeyOrder) {
  std::vector<std::string> keys;
  // The keys are gathered in the order of iteration and compared as a list, so this checks the
  // order as well as the names; `core` comes before `core:app` because it is a prefix of it.
  for (const auto& [key, entry] : policy().catalogue) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image",
                                            "core:menu", "core:path", "core:resources",
                                            "core:tray", "core:webview", "core:window", "opener"}));
  // Without an application entry, bare command names are let through with no look at the grants,
  // as the decision tests below rely on.
  EXPECT_FALSE(policy().has_application_entry());
}

TEST(PolicyCatalogue, EveryCommandHasItsAllowAndDenyPermission) {
  std::size_t commands = 0, permissions = 0;
  for (const auto& group : groups) {
    SCOPED_TRACE(group.key);
    const auto& entry = policy().catalogue.at(group.key);
    // The joining space leaves a trailing blank when a group has no other commands, which `words`
    // ignores.
    auto all = words(group.defaults + " " + group.others);
    commands += all.size();
    permissions += entry.permissions.size();
    std::set<std::string> expected;
    for (const auto& command : all) {
      expected.insert("allow-" + dashed(command));
      expected.insert("deny-" + dashed(command));
      // `at` throws when the permission is absent, so a missing one fails the test here, with the
      // group named by the trace.
      const auto& allow = entry.permissions.at("allow-" + dashed(command));
      EXPECT_EQ(allow.identifier, "allow-" + dashed(command));
      EXPECT_EQ(allow.description, "Enables the " + command + " command without any pre-configured scope.");
      EXPECT_EQ(allow.allow, std::vector<std::string>{command});
      EXPECT_TRUE(allow.deny.empty());
      const auto& deny = entry.permissions.at("deny-" + dashed(command));
      EXPECT_EQ(deny.description, "Denies the " + command + " command without any pre-configured scope.");
      EXPECT_TRUE(deny.allow.empty());
      EXPECT_EQ(deny.deny, std::vector<std::string>{command});
      // A command's own permissions carry no scope, platform list or version; the opener's URL
      // scope sits in a separate permission.
      for (const auto* p : {&allow, &deny})
        EXPECT_TRUE(!p->scope_allow && !p->scope_deny && !p->platforms && !p->version) << p->identifier;
    }
    // The one permission that belongs to no command, and so cannot come from the loop above.
    if (group.key == "opener") expected.insert("allow-default-urls");
    std::set<std::string> actual;
    for (const auto& [id, permission] : entry.permissions) actual.insert(id);
    // Comparing whole sets also finds permissions the catalogue has beyond the expected ones,
    // which the lookups above would miss.
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(entry.sets.empty());
    EXPECT_EQ(entry.scope_schema.has_value(), group.key == "opener");
  }
  // 85 commands in the default sets and 66 outside them make 151. Two permissions for each make
  // 302, and `allow-default-urls` is the last of the 303.
  EXPECT_EQ(commands, 151u);
  EXPECT_EQ(permissions, 303u);
  // `core` is not in `groups`, as it has no commands: it only gathers the default sets of the
  // others.
  EXPECT_TRUE(policy().catalogue.at("core").permissions.empty());
}

TEST(PolicyCatalogue, DefaultSetsKeepTheirStoredOrder) {
  for (const auto& group : groups) {
    // The opener's set has a further member and its own description, so it is checked separately
    // at the end.
    if (group.key == "opener") continue;
    SCOPED_TRACE(group.key);
    const auto& set = policy().catalogue.at(group.key).default_set;
    ASSERT_TRUE(set);
    std::vector<std::string> expected;
    // Only `allow-` permissions belong to a default set, in the order the commands are stored.
    for (const auto& command : words(group.defaults)) expected.push_back("allow-" + dashed(command));
    EXPECT_EQ(set->identifier, "default");
    EXPECT_EQ(set->description, "Default permissions for the plugin.");
    EXPECT_EQ(set->members, expected);
  }

  // The members here are default sets of other entries, written with their full key, where the
  // other sets name permissions of their own entry. The order is the stored one and not
  // alphabetical.
  const auto& core = *policy().catalogue.at("core").default_set;
  const std::vector<std::string> members = {
      "core:path:default",  "core:event:default",     "core:window:default",
      "core:webview:default", "core:app:default",     "core:image:default",
      "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(core.members, members);
  // The description lists the members in the same order, one on each line, so it has to change
  // together with them.
  std::string description = "Default core plugins set which includes:\n";
  for (const auto& m : members) description += "- '" + m + "'\n";
  EXPECT_EQ(core.description, description);
  // The heading with its line feed is 41 characters, the nine names come to 164, and each line
  // adds 5 for the dash, space, quotes and line feed: 41 + 164 + 45 = 250.
  EXPECT_EQ(core.description.size(), 250u);

  const auto& opener = *policy().catalogue.at("opener").default_set;
  // The first two members allow commands; the third allows none and brings the URL patterns that
  // `open_url` is held to.
  EXPECT_EQ(opener.members, (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                                      "allow-default-urls"}));
  EXPECT_EQ(opener.description,
            "This permission set allows opening `mailto:`, `tel:`, `https://` and `http://` urls "
            "using their default application\nas well as reveal file in directories using default "
            "file explorer");
}

TEST(PolicyCatalogue, OpenerCarriesTheDefaultUrlsAndItsScopeSchema) {
  const auto& entry = policy().catalogue.at("opener");
  const auto& urls = entry.permissions.at("allow-default-urls");
  // The permission enables and denies no command: all it brings is its scope.
  EXPECT_TRUE(urls.allow.empty());
  EXPECT_TRUE(urls.deny.empty());
  EXPECT_EQ(urls.scope_allow, opener_urls);
  EXPECT_FALSE(urls.scope_deny);

  // Dereferencing relies on the opener having a schema, which the catalogue test above checks as
  // well.
  const json& schema = *entry.scope_schema;
  EXPECT_EQ(schema["$schema"], "http://json-schema.org/draft-07/schema#");
  EXPECT_EQ(schema["title"], "OpenerScopeEntry");
  EXPECT_EQ(schema["description"], "Opener scope entry.");
  ASSERT_EQ(schema["anyOf"].size(), 2u);
  const json app_ref = {{"$ref", "#/definitions/Application"}};
  // Form 0 describes a URL entry and form 1 a path entry, and otherwise they have the same shape.
  // `required` holds just the one field, so `app` may be left out of either.
  for (const std::string field : {"url", "path"}) {
    const auto& form = schema["anyOf"][field == "url" ? 0 : 1];
    EXPECT_EQ(form["type"], "object");
    EXPECT_EQ(form["required"], json::array({field}));
    EXPECT_EQ(form["properties"][field]["type"], "string");
    EXPECT_EQ(form["properties"]["app"], app_ref);
  }
  const auto& application = schema["definitions"]["Application"];
  EXPECT_EQ(application["description"], "Opener scope application.");
  // Compared as an array, so the order null, boolean, string counts too.
  EXPECT_EQ(application["anyOf"],
            json::parse(R"([{"description": "Open in default application.", "type": "null"},
                            {"description": "If true, allow open with any application.", "type": "boolean"},
                            {"description": "Allow specific application to open with.", "type": "string"}])"));
}

TEST(PolicyGrants, HoldTheDefaultSetsForLocalPagesOfMain) {
  std::set<std::string> expected;
  // Rebuilds the expected names from the default sets alone: `core:window` and `title` give
  // `plugin:window|title`. The commands in `others` are left out, so a grant for one of them would
  // fail the comparison below.
  for (const auto& group : groups)
    for (const auto& command : words(group.defaults))
      expected.insert("plugin:" + group_name(group.key) + "|" + command);

  const auto& grants = policy().grants;
  // The sum of the ten default sets; stopping here on a mismatch also keeps `begin` and `rbegin`
  // from being read on an empty map.
  ASSERT_EQ(grants.size(), 85u);
  EXPECT_EQ(grants.begin()->first, "plugin:app|name");
  EXPECT_EQ(grants.rbegin()->first, "plugin:window|title");
  std::set<std::string> names;
  for (const auto& [name, entries] : grants) {
    names.insert(name);
    // One entry for each command, so `front` below is the whole of its grant.
    ASSERT_EQ(entries.size(), 1u) << name;
    const auto& entry = entries.front();
    // No remote URL means that the entry serves local pages only.
    EXPECT_FALSE(entry.remote_url) << name;
    ASSERT_EQ(entry.windows.size(), 1u) << name;
    EXPECT_EQ(entry.windows.front().pattern(), "main");
    // No web-view pattern either, so access depends on the window label alone: a web view called
    // `main` in another window gains nothing.
    EXPECT_TRUE(entry.webviews.empty()) << name;
    // No grant points to a command scope, which agrees with the empty `command_scopes` below; the
    // opener's limits come from its group's row instead.
    EXPECT_FALSE(entry.scope) << name;
  }
  EXPECT_EQ(names, expected);

  // This policy refuses by leaving a grant out and not by denying, so the order of denials and
  // grants is tested with a policy built by hand further down.
  EXPECT_TRUE(policy().denials.empty());
  EXPECT_TRUE(policy().command_scopes.empty());
  ASSERT_EQ(policy().plugin_scopes.size(), 1u);
  const auto& [group, scope] = *policy().plugin_scopes.begin();
  // Scopes are kept under the group's name, so the four URL entries apply to the opener as a
  // whole.
  EXPECT_EQ(group, "opener");
  EXPECT_EQ(scope.allow, opener_urls);
  EXPECT_TRUE(scope.deny.empty());
}

// Uses the label for both the window and the web view; cases where the two must differ build their
// `Caller` in place.
Caller local(std::string window) {
  return {window, window, Origin{Origin::Kind::local, "casement://localhost"}, "casement://localhost/"};
}
// The same labels as `local` would give, with a remote origin and URL, so a pair of cases differs
// in the page alone.
Caller remote(std::string window) {
  return {window, window, Origin{Origin::Kind::remote, "https://community.example.org"},
          "https://community.example.org/"};
}

struct DecisionCase {
  const char* what;
  std::string name;
  Caller caller;
  Decision::Kind kind;
};

TEST(PolicyDecision, DecidesEachCallByNameWindowAndPage) {
  using K = Decision::Kind;
  const std::string long_tail(100000, 'a');
  // Names starting with `plugin:` need a grant for exactly that name, and the window label must
  // match as a whole, so `main2`, `Main` and `main ` are refused. The prefix is matched with its
  // case, so `PLUGIN:window|title` is a bare name and goes to the application, as does an empty
  // name. The NUL case gives its length, 19 characters, the NUL and the `x`, making 21; otherwise
  // it would be cut to the granted `plugin:window|title`.
  const DecisionCase cases[] = {
      {"granted query from local main", "plugin:window|title", local("main"), K::plugin},
      {"granted event from local main", "plugin:event|listen", local("main"), K::plugin},
      {"opener url from local main", "plugin:opener|open_url", local("main"), K::plugin},
      {"reveal from local main", "plugin:opener|reveal_item_in_dir", local("main"), K::plugin},
      {"catalogued but not granted", "plugin:window|set_title", local("main"), K::refused},
      {"not in any default set", "plugin:app|app_hide", local("main"), K::refused},
      {"open_path is never granted", "plugin:opener|open_path", local("main"), K::refused},
      {"open_path from the site", "plugin:opener|open_path", remote("main"), K::refused},
      {"remote page in main", "plugin:window|title", remote("main"), K::refused},
      {"remote open_url", "plugin:opener|open_url", remote("main"), K::refused},
      {"label differing in case", "plugin:event|listen", local("Main"), K::refused},
      {"label with more after it", "plugin:event|listen", local("main2"), K::refused},
      {"label with a letter after it", "plugin:event|listen", local("mainx"), K::refused},
      {"empty label", "plugin:event|listen", local(""), K::refused},
      {"label with a space", "plugin:event|listen", local("main "), K::refused},
      {"web view labelled main in another window",
       "plugin:event|listen", Caller{"other", "main", local("").origin, ""}, K::refused},
      {"prefix without bar", "plugin:window", local("main"), K::refused},
      {"prefix alone", "plugin:", local("main"), K::refused},
      {"empty group and command", "plugin:|", local("main"), K::refused},
      {"trailing part", "plugin:window|title|x", local("main"), K::refused},
      {"trailing bar", "plugin:window|title|", local("main"), K::refused},
      {"trailing space", "plugin:window|title ", local("main"), K::refused},
      {"group in upper case", "plugin:Window|title", local("main"), K::refused},
      {"very long command", "plugin:window|" + long_tail, local("main"), K::refused},
      {"non-ASCII group", "plugin:wíndow|title", local("main"), K::refused},
      {"NUL inside", std::string("plugin:window|title\0x", 21), local("main"), K::refused},
      {"unknown group", "plugin:shell|execute", local("main"), K::refused},
      {"greet from the site", "greet", remote("main"), K::application},
      {"greet from a local page", "greet", local("main"), K::application},
      {"greet from another window", "greet", remote("other"), K::application},
      {"unknown bare name", "launch_missiles", local("main"), K::application},
      {"prefix in upper case is a bare name", "PLUGIN:window|title", local("main"), K::application},
      {"empty name", "", remote("main"), K::application},
      {"very long bare name", long_tail, remote("main"), K::application},
      {"non-ASCII bare name", "grüßen", remote("main"), K::application},
      {"channel data from anywhere", std::string(casement::channel_data_command), remote("x"), K::plugin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decision = casement::decide(policy(), c.name, c.caller);
    EXPECT_EQ(decision.kind, c.kind);
    // `access` tells how the decision was reached: it is absent from a refusal, and also from
    // calls that are let through without looking at the grants, such as application commands and
    // channel data.
    if (decision.kind == K::refused) {
      EXPECT_FALSE(decision.access);
    } else if (decision.kind == K::application || c.name == casement::channel_data_command) {
      EXPECT_FALSE(decision.access) << "met an access check";
    } else {
      ASSERT_TRUE(decision.access);
      ASSERT_EQ(decision.access->size(), 1u);
      // Compares addresses, not contents: the decision points into the policy's own entries, so
      // the policy has to outlive it.
      EXPECT_EQ(decision.access->front(), &policy().grants.at(c.name).front());
    }
  }
}

TEST(PolicyDecision, SplitsTheNameAndHandsOverTheGroupScope) {
  const auto url = casement::decide(policy(), "plugin:opener|open_url", local("main"));
  // The group comes without `core:` and the command without the bar, the two parts a plug-in call
  // is routed by.
  EXPECT_EQ(url.group, "opener");
  EXPECT_EQ(url.command, "open_url");
  EXPECT_EQ(url.scope.allow, opener_urls);
  EXPECT_TRUE(url.scope.deny.empty());

  const auto reveal = casement::decide(policy(), "plugin:opener|reveal_item_in_dir", local("main"));
  EXPECT_EQ(reveal.scope.allow, opener_urls);  // the group's row holds for every opener command

  const auto title = casement::decide(policy(), "plugin:window|title", local("main"));
  EXPECT_EQ(title.group, "window");
  EXPECT_EQ(title.command, "title");
  // The window group has no scope row, so the plug-in gets empty lists rather than another group's
  // entries.
  EXPECT_TRUE(title.scope.allow.empty());
  EXPECT_TRUE(title.scope.deny.empty());
}

// The parts of the decision that this policy's data leaves empty: denials first, remote entries,
// web-view patterns, command scopes, and an application entry.
TEST(PolicyDecision, DenialsRemoteEntriesAndCommandScopes) {
  casement::Policy p;
  // Builds a grant or a denial. Leaving out the remote URL makes an entry for local pages; the
  // window and web-view lists are patterns, and either may be empty.
  auto entry = [](std::optional<std::string> remote, std::vector<std::string> windows,
                  std::vector<std::string> webviews, std::optional<casement::ScopeRef> scope) {
    casement::GrantEntry e{std::nullopt, {}, {}, scope};
    if (remote) e.remote_url = casement::compile_glob(*remote);
    for (const auto& w : windows) e.windows.push_back(casement::compile_glob(w));
    for (const auto& w : webviews) e.webviews.push_back(casement::compile_glob(w));
    return e;
  };
  p.grants["plugin:window|title"].push_back(entry("https://good.example/*", {"main"}, {}, 7));
  p.grants["plugin:window|title"].push_back(entry(std::nullopt, {"tool-*"}, {}, std::nullopt));
  p.grants["plugin:window|title"].push_back(entry(std::nullopt, {}, {"panel"}, std::nullopt));
  // `tool-bad` also matches `tool-*` above, so this window shows whether a denial outweighs a
  // grant.
  p.denials["plugin:window|title"].push_back(entry(std::nullopt, {"tool-bad"}, {}, std::nullopt));
  // Scope 7 allows `a` and denies `b`, while the group's own scope allows `c`. The different
  // values show where each entry of the merged scope came from.
  p.command_scopes[7] = {{json{{"url", "a"}}}, {json{{"url", "b"}}}};
  p.plugin_scopes["window"] = {{json{{"url", "c"}}}, {}};
  // Indexing the map inserts an empty entry. The key's presence is enough to put application
  // commands under the grants.
  p.catalogue[std::string(casement::application_entry_key)];
  p.grants["greet"].push_back(entry(std::nullopt, {"main"}, {}, std::nullopt));

  // Window, web view and origin stay the same for every site, so the outcome depends on the page's
  // URL alone.
  auto site = [](std::string url) {
    return Caller{"main", "main", Origin{Origin::Kind::remote, "x"}, std::move(url)};
  };
  const auto good = casement::decide(p, "plugin:window|title", site("https://good.example/page"));
  ASSERT_EQ(good.kind, Decision::Kind::plugin);
  // Only the entry that matched is handed over, not all three grants stored for the command.
  ASSERT_EQ(good.access->size(), 1u);
  EXPECT_EQ(good.access->front()->scope, 7u);
  // The command's scope comes first and the group's after it, so `a` precedes `c`; the denied `b`
  // is kept in its own list.
  EXPECT_EQ(good.scope.allow, (std::vector<json>{{{"url", "a"}}, {{"url", "c"}}}));
  EXPECT_EQ(good.scope.deny, (std::vector<json>{{{"url", "b"}}}));

  // The URL does not match the remote entry, and the two local entries do not serve remote pages.
  EXPECT_EQ(casement::decide(p, "plugin:window|title", site("https://evil.example/")).kind,
            Decision::Kind::refused);
  EXPECT_EQ(casement::decide(p, "plugin:window|title", local("tool-1")).kind, Decision::Kind::plugin);
  // The grant for `tool-*` matches this label too, so the refusal shows that the denial wins.
  EXPECT_EQ(casement::decide(p, "plugin:window|title", local("tool-bad")).kind, Decision::Kind::refused);
  // The window `x` has no grant; the web view's label alone is enough for the third entry.
  EXPECT_EQ(casement::decide(p, "plugin:window|title", Caller{"x", "panel", local("").origin, ""}).kind,
            Decision::Kind::plugin);

  // With an application entry, application commands meet the grant table too.
  EXPECT_EQ(casement::decide(p, "greet", local("main")).kind, Decision::Kind::application);
  // The entry for `greet` names no remote URL, so the site is refused here, whereas the generated
  // policy lets it through.
  EXPECT_EQ(casement::decide(p, "greet", remote("main")).kind, Decision::Kind::refused);
  // With an application entry, a bare name that has no grant is refused instead of being passed
  // on.
  EXPECT_EQ(casement::decide(p, "other", local("main")).kind, Decision::Kind::refused);
}

// The application's scopes hold strings, arrays and objects only: every other kind of JSON value
// as contextgen writes it into the tables, back out exactly.
TEST(PolicyTables, JsonValuesOfEveryKindComeBackExactly) {
  using namespace casement::tables;
  // One pool of characters for all strings, cut by offset and length: `opener` is {0, 6}, `key` is
  // {6, 3} and `xy` is {9, 2}.
  constexpr std::string_view text = "openerkeyxy";
  // For arrays and objects the pair is the index of the first child and the number of child nodes.
  // Node 1 is an object over nodes 3 and 4, a key followed by its value, so one member counts as
  // 2. Node 2 covers the eight nodes 5 to 12, the last of them an empty array. Numbers are kept as
  // 64 bits: integers are cast, and floating-point values copied bit for bit, so that nothing is
  // rounded. Adding a node in the middle shifts the indices after it.
  constexpr JsonNode nodes[] = {
      {JsonKind::array, {1, 2}},  // the group's allowed values
      {JsonKind::object, {3, 2}},
      {JsonKind::array, {5, 8}},
      {JsonKind::string, {6, 3}},  // "key"
      {JsonKind::string, {9, 2}},  // "xy"
      {JsonKind::null, {}},
      {JsonKind::boolean, {}, 1},
      {JsonKind::boolean, {}, 0},
      {JsonKind::integer, {}, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min())},
      {JsonKind::unsigned_integer, {}, std::numeric_limits<std::uint64_t>::max()},
      {JsonKind::number, {}, std::bit_cast<std::uint64_t>(-0.5)},
      {JsonKind::number, {}, std::bit_cast<std::uint64_t>(1e300)},
      {JsonKind::array, {}},  // an empty array inside, then the group's (empty) denied values
      {JsonKind::array, {}},
  };
  // The name is the first 6 characters of the text. The second pair gives the root nodes: 0 for
  // the allowed values and 13, the last node, for the denied ones.
  constexpr GroupScope scopes[] = {{{0, 6}, {0, 13}}};
  // The tables are given by position, and the empty ones must stay so that the nodes remain third
  // and the scopes last.
  const auto p = casement::policy_from_tables({text, {}, nodes, {}, {}, {}, {}, {}, {}, {}, scopes});

  ASSERT_EQ(p.plugin_scopes.size(), 1u);
  const auto& scope = p.plugin_scopes.at("opener");
  const json numbers = json::array({nullptr, true, false, std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::uint64_t>::max(), -0.5, 1e300,
                                    json::array()});
  EXPECT_EQ(scope.allow, (std::vector<json>{{{"key", "xy"}}, numbers}));
  // The JSON library compares numbers by value across their kinds, so the equality above would not
  // notice an integer stored as the wrong kind. `is_number_integer` is true for unsigned values as
  // well, hence the second half of the check.
  EXPECT_TRUE(scope.allow[1][3].is_number_integer() && !scope.allow[1][3].is_number_unsigned());
  EXPECT_TRUE(scope.allow[1][4].is_number_unsigned());
  EXPECT_TRUE(scope.deny.empty());
}

}  // namespace
