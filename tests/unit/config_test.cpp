// The application context the product is built with: the configuration record, the window entry,
// the package information, the window icon and the plug-in scripts.
#include "generated_context.hpp"

#include <casement/config.hpp>
#include <casement/semver.hpp>
#include <casement/url.hpp>
#include "url/window_address.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using casement::WindowConfig;

// Built on first use and kept to the end of the program, so the tests share one context and may
// hold references into it.
const casement::AppContext& context() {
  static const casement::AppContext built = vintrel::generate_context();
  return built;
}

TEST(Configuration, IdentityAndSecurity) {
  const auto& c = context().config;
  EXPECT_EQ(c.product_name, "Vintrel");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "io.vintrel");
  EXPECT_EQ(c.identifier.size(), 10u);
  // For an optional field this checks that it is absent; one holding an empty string would fail.
  EXPECT_FALSE(c.main_binary_name);
  EXPECT_FALSE(c.schema);

  const auto& s = c.app.security;
  EXPECT_FALSE(s.csp);
  EXPECT_FALSE(s.dev_csp);
  EXPECT_FALSE(s.freeze_prototype);
  EXPECT_FALSE(s.exempt_from_csp_changes);
  EXPECT_FALSE(s.local_file_protocol.enabled);
  EXPECT_TRUE(s.local_file_protocol.allowed_paths.empty());
  EXPECT_EQ(s.pattern, casement::BridgePattern::plain);
  EXPECT_TRUE(s.capabilities.empty());
  EXPECT_FALSE(s.headers) << "absent, not an empty map";

  // Of these three switches the first is on, so a record that fell back to all-false values would
  // be caught here.
  EXPECT_TRUE(c.app.global_script_interface);
  EXPECT_FALSE(c.app.private_desktop_api);
  EXPECT_FALSE(c.app.identifier_as_app_id);
}

TEST(Configuration, BuildPackagingAndPlugins) {
  const auto& c = context().config;
  // Ends the test before the dereferences below if there is no source.
  ASSERT_TRUE(c.build.frontend_source);
  EXPECT_EQ(c.build.frontend_source->kind, casement::FrontendSource::Kind::directory);
  EXPECT_EQ(c.build.frontend_source->value, "../src");
  EXPECT_FALSE(c.build.dev_url);
  EXPECT_FALSE(c.build.runner);
  EXPECT_FALSE(c.build.features);
  EXPECT_FALSE(c.build.before_dev_command);
  EXPECT_FALSE(c.build.before_build_command);
  EXPECT_FALSE(c.build.before_bundle_command);
  // Compared as a list, so the order of the icons counts as well as their names.
  EXPECT_EQ(c.packaging.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/icon.png", "icons/icon.ico",
                                      "icons/installer_icon.icns", "icons/installer_icon.ico"}));
  EXPECT_TRUE(c.plugins.empty());
}

TEST(Configuration, MainWindowDiffersFromTheDefaultsOnlyInUrlTitleAndSize) {
  const auto& windows = context().config.app.windows;
  // Guards the index 0 below, and holds the product to a single start-up window.
  ASSERT_EQ(windows.size(), 1u);
  const WindowConfig& main = windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url.kind, casement::WindowUrl::Kind::external);
  EXPECT_EQ(main.url.value, VINTREL_SITE_URL);
  EXPECT_EQ(main.title, "Vintrel");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);

  // Everything else holds exactly the shell's value for a field an entry leaves out.
  WindowConfig expected;
  // Starts from a default entry and copies in the four fields that may differ. The label is not
  // copied, so the comparison also shows that "main" is the default label. Any other compared
  // field that strays from its default fails here without being listed.
  expected.url = main.url;
  expected.title = main.title;
  expected.width = main.width;
  expected.height = main.height;
  EXPECT_EQ(main, expected);
}

// The shell's values for fields an entry leaves out, which `main` keeps.
TEST(Configuration, WindowEntryDefaults) {
  const WindowConfig w;
  // Pairs the key shown in a failure message with a pointer to the member, so one loop can read
  // every flag from the same object.
  struct Flag {
    const char* key;
    bool WindowConfig::*member;
    bool value;
  };
  const Flag flags[] = {
      {"create", &WindowConfig::create, true},
      {"dragDropEnabled", &WindowConfig::drag_drop_enabled, true},
      {"center", &WindowConfig::center, false},
      {"resizable", &WindowConfig::resizable, true},
      {"maximizable", &WindowConfig::maximizable, true},
      {"minimizable", &WindowConfig::minimizable, true},
      {"closable", &WindowConfig::closable, true},
      {"fullscreen", &WindowConfig::fullscreen, false},
      {"focus", &WindowConfig::focus, true},
      {"transparent", &WindowConfig::transparent, false},
      {"maximized", &WindowConfig::maximized, false},
      {"visible", &WindowConfig::visible, true},
      {"decorations", &WindowConfig::decorations, true},
      {"alwaysOnBottom", &WindowConfig::always_on_bottom, false},
      {"alwaysOnTop", &WindowConfig::always_on_top, false},
      {"visibleOnAllWorkspaces", &WindowConfig::visible_on_all_workspaces, false},
      {"contentProtected", &WindowConfig::content_protected, false},
      {"skipTaskbar", &WindowConfig::skip_taskbar, false},
      {"hiddenTitle", &WindowConfig::hidden_title, false},
      {"acceptFirstMouse", &WindowConfig::accept_first_mouse, false},
      {"shadow", &WindowConfig::shadow, true},
      {"incognito", &WindowConfig::incognito, false},
      {"zoomHotkeysEnabled", &WindowConfig::zoom_hotkeys_enabled, false},
      {"browserExtensionsEnabled", &WindowConfig::browser_extensions_enabled, false},
      {"useHttpsScheme", &WindowConfig::use_https_scheme, false},
  };
  for (const auto& f : flags) EXPECT_EQ(w.*(f.member), f.value) << f.key;

  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  // An entry without a URL opens the bundle's own index page; the external address of `main` is
  // thus a real departure from the default.
  EXPECT_EQ(w.url, (casement::WindowUrl{casement::WindowUrl::Kind::app, "index.html"}));
  EXPECT_EQ(w.title_bar_style, casement::TitleBarStyle::visible);
  // Reduced to booleans because the optionals have different types. What counts is that nothing is
  // set: a minimum width of 0, for instance, would be a value and would fail.
  const std::pair<const char*, bool> unset[] = {
      {"userAgent", w.user_agent.has_value()},       {"x", w.x.has_value()},
      {"y", w.y.has_value()},                        {"minWidth", w.min_width.has_value()},
      {"minHeight", w.min_height.has_value()},       {"maxWidth", w.max_width.has_value()},
      {"maxHeight", w.max_height.has_value()},       {"windowClassname", w.window_classname.has_value()},
      {"theme", w.theme.has_value()},                {"tabbingIdentifier", w.tabbing_identifier.has_value()},
      {"additionalBrowserArgs", w.additional_browser_args.has_value()},
      {"windowEffects", w.window_effects.has_value()}, {"parent", w.parent.has_value()},
      {"proxyUrl", w.proxy_url.has_value()},         {"devtools", w.devtools.has_value()},
      {"backgroundColor", w.background_color.has_value()},
  };
  for (const auto& [key, set] : unset) EXPECT_FALSE(set) << key << " must be absent";
}

TEST(Configuration, PackageInformation) {
  const auto& p = context().package;
  EXPECT_EQ(p.name, "Vintrel");
  // The two empty strings are the pre-release and build parts, in the order the version parsing
  // test fills them.
  EXPECT_EQ(p.version, (casement::SemVer{0, 1, 0, "", ""}));
  EXPECT_EQ(p.authors, "you");
  EXPECT_EQ(p.description, "Vintrel app");
  EXPECT_EQ(p.description.size(), 11u);
  // The package name is separate from the product name checked above, and the two differ here.
  EXPECT_EQ(p.package_name, "orvanta");
}

// The icon is carried as the record's PNG file, byte for byte (its pixels are decoded at start).
TEST(Configuration, DefaultWindowIconIsThePngFileReferredToInPlace) {
  const auto& icon = context().default_window_icon;
  // The icon is optional; without this stop the accesses through `->` below would be undefined.
  ASSERT_TRUE(icon);
  // The macro has to expand to a string literal, since it is joined to the path beside it at
  // compile time. Binary mode keeps the bytes as they are on disk.
  std::ifstream file(VINTREL_SOURCE_DIR "/host/icons/icon.png", std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), {}};
  // A file that cannot be opened reads as empty, and an empty embedded icon would then compare
  // equal to it.
  ASSERT_FALSE(png.empty());
  EXPECT_TRUE(std::ranges::equal(icon->png, png));
  // Two contexts share the same read-only bytes: nothing was copied.
  EXPECT_EQ(vintrel::generate_context().default_window_icon->png.data(), icon->png.data());
}

TEST(Configuration, PluginScriptListHoldsTheOpenersGuardedScript) {
  const auto& scripts = context().plugin_scripts;
  ASSERT_EQ(scripts.size(), 1u);
  // The early return is what lets the script run in a document that has no `casement` object
  // without failing there.
  EXPECT_NE(scripts[0].find("if (!casement) return;"), std::string::npos);
  for (const char* command : {"plugin:opener|open_url", "plugin:opener|open_path",
                              "plugin:opener|reveal_item_in_dir"})
    EXPECT_NE(scripts[0].find(command), std::string::npos) << command;
}

TEST(WindowAddress, ResolvedByKind) {
  // The two configurations differ in their front-end source alone, a directory against a server
  // address, so a different result for the same URL comes from that.
  casement::Config local;
  local.build.frontend_source = casement::FrontendSource{casement::FrontendSource::Kind::directory, "../src"};
  casement::Config served = local;
  served.build.frontend_source = casement::FrontendSource{casement::FrontendSource::Kind::address,
                                                          "http://127.0.0.1:5173"};
  using Kind = casement::WindowUrl::Kind;
  // The configuration is held by reference, so `local` and `served` have to outlive the table.
  struct Case {
    casement::WindowUrl url;
    const casement::Config& config;
    std::string address;
  };
  const Case cases[] = {
      {{Kind::external, "https://community.example.org/"}, local, "https://community.example.org/"},
      {{Kind::external, "https://x.example/a?b#c"}, served, "https://x.example/a?b#c"},
      {{Kind::custom_protocol, "myproto://host/p"}, local, "myproto://host/p"},
      {{Kind::app, "index.html"}, local, "casement://localhost/"},
      {{Kind::app, "settings.html"}, local, "casement://localhost/settings.html"},
      {{Kind::app, "/nested/page.html"}, local, "casement://localhost/nested/page.html"},
      {{Kind::app, "index.html"}, served, "http://127.0.0.1:5173/"},
      {{Kind::app, "about.html"}, served, "http://127.0.0.1:5173/about.html"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::resolve_window_address(c.url, c.config), c.address) << c.url.value;
}

TEST(WindowAddress, FirstSiteIsTheFirstMadeWindowsNetworkHost) {
  using Kind = casement::WindowUrl::Kind;
  // The defaults describe an ordinary window made at start-up, so a case spells out a flag where
  // it matters to that case.
  const auto window = [](std::string label, casement::WindowUrl url, bool create = true,
                         bool incognito = false) {
    casement::WindowConfig entry;
    entry.label = std::move(label);
    entry.url = std::move(url);
    entry.create = create;
    entry.incognito = incognito;
    return entry;
  };
  // An absent `host` means that no site is expected at all; `incognito` is then not looked at.
  struct Case {
    const char* what;
    std::vector<casement::WindowConfig> windows;
    std::optional<std::string> host;
    bool incognito = false;
  };
  const Case cases[] = {
      {"site", {window("main", {Kind::external, "https://Community.Example.org/forum"})},
       "community.example.org"},
      {"port and user dropped", {window("main", {Kind::external, "http://u:p@127.0.0.1:47321/"})},
       "127.0.0.1"},
      {"bracketed address", {window("main", {Kind::external, "http://[::1]:8080/"})}, "::1"},
      {"window not made at start-up skipped",
       {window("later", {Kind::external, "https://a.example/"}, false),
        window("main", {Kind::external, "https://b.example/"}, true, true)},
       "b.example", true},
      {"only the first made window counts",
       {window("main", {Kind::app, "index.html"}), window("other", {Kind::external, "https://b.example/"})},
       std::nullopt},
      {"custom protocol", {window("main", {Kind::custom_protocol, "myproto://host/p"})}, std::nullopt},
      {"no window made", {window("later", {Kind::external, "https://a.example/"}, false)},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    casement::Config config;
    config.app.windows = c.windows;
    const auto site = casement::first_site(config);
    // Once both sides agree, the `continue` below covers the case where both are absent, and after
    // it both can be dereferenced.
    ASSERT_EQ(site.has_value(), c.host.has_value());
    if (!site) continue;
    EXPECT_EQ(site->host, *c.host);
    EXPECT_EQ(site->incognito, c.incognito);
  }
}

TEST(Parsing, UrlsAndVersions) {
  // "mailto:" shows that an address without a host is accepted for a scheme that needs none.
  for (const char* good : {"https://community.example.org/", "http://127.0.0.1:8765/",
                           "mailto:a@b.example", "casement://localhost/x", "http://[::1]:80/"})
    EXPECT_TRUE(casement::parse_url(good)) << good;
  // In order: empty, no scheme, no host, a scheme starting with a digit, a space, a port without a
  // host, and a trailing line break.
  for (const char* bad : {"", "no scheme", "https://", "1http://x/", "https://x /", "http://:80/",
                          "https://x/\n"})
    EXPECT_FALSE(casement::parse_url(bad)) << bad;
  EXPECT_EQ(casement::parse_semver("0.1.0"), (casement::SemVer{0, 1, 0, "", ""}));
  EXPECT_EQ(casement::parse_semver("1.2.3-rc.1+build.5"), (casement::SemVer{1, 2, 3, "rc.1", "build.5"}));
  // All three numbers are required and a fourth is refused, as are leading zeros, an empty number,
  // and a hyphen or plus sign with nothing behind it.
  for (const char* bad : {"", "1", "1.2", "01.2.3", "1.2.3-", "1.2.3+", "a.b.c", "1.2.3.4", "1..3"})
    EXPECT_FALSE(casement::parse_semver(bad)) << bad;
}

}  // namespace
