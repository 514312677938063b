// The tray group over a fake platform: what the platform's icon is made with and handed, who may
// reach an icon, when it goes, its menu following the menu's changes, and where presses go.
#include "fake_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;
using unit::call;
using unit::failure;
using unit::ok;
using unit::Reply;
using unit::window_entry;
namespace backend = casement::backend;

class Trays : public ::testing::Test {
protected:
  void SetUp() override {
    started_ = unit::start({window_entry("main"), window_entry("second")});
    ASSERT_TRUE(started_.shell);
    // A second web view in the main window.
    started_.backend->add_webview("side", "main");
  }
  casement::Shell& shell() { return *started_.shell; }
  unit::FakeBackend& fake() { return *started_.backend; }
  Reply as(const std::string& webview, const std::string& group, const std::string& command, json args) {
    return call(shell(), group, command, std::move(args), webview, fake().webview(webview)->window_label());
  }
  Reply tray(const std::string& command, json args, const std::string& webview = "main") {
    return as(webview, "tray", command, std::move(args));
  }
  // A new icon's [rid, id].
  json make(json options = nullptr, const std::string& webview = "main") {
    json args = json::object();
    if (!options.is_null()) args["options"] = std::move(options);
    const auto reply = tray("new", args, webview);
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value;
  }
  // The platform's icon made last.
  unit::FakeBackend::FakeTray& icon() { return *fake().trays.back(); }
  json image(std::uint8_t red, const std::string& webview = "main") {
    const auto reply = as(webview, "image", "from_bytes", {{"bytes", {red}}});
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value;
  }
  json menu_node(const std::string& kind, json options = json::object(), const std::string& webview = "main") {
    const auto reply = as(webview, "menu", "new", {{"kind", kind}, {"options", std::move(options)}});
    EXPECT_TRUE(reply.ok) << reply;
    return json::array({reply.value[0], kind});
  }
  // A menu holding items with these ids (their texts too).
  json menu_of(std::initializer_list<const char*> ids) {
    json items = json::array();
    for (const char* id : ids) items.push_back(menu_node("item", {{"id", id}, {"text", id}}));
    return menu_node("menu", {{"items", items}});
  }
  static json texts(const std::optional<backend::MenuView>& view) {
    if (!view) return nullptr;
    json out = json::array();
    for (const auto& e : view->entries) out.push_back(e.text);
    return out;
  }
  std::uint32_t listen(const std::string& event, const std::string& webview) {
    const auto reply = as(webview, "event", "listen", {{"event", event}, {"handler", 9}});
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value.get<std::uint32_t>();
  }
  // The messages delivered to the web view since the last look, as the page parses them.
  json delivered(const std::string& webview) {
    auto& scripts = fake().fake_webview(webview).scripts;
    json out = json::array();
    for (const auto& script : scripts) {
      const auto from = script.find(", ") + 2;
      out.push_back(json::parse(json::parse(script.substr(from, script.rfind(");") - from)).get<std::string>()));
    }
    scripts.clear();
    return out;
  }
  static std::string absolute_dir() { return std::filesystem::temp_directory_path().string(); }

  unit::Started started_;
};

TEST_F(Trays, TheIconIsMadeWithWhatThePageGivesAndChangedByEachSetter) {
  const json logo = image(7);
  const json bar = menu_of({"open"});
  const json made = make({{"id", "status"}, {"icon", logo}, {"menu", bar}, {"tooltip", "Tip"},
                          {"title", "Vintrel"}, {"menuOnLeftClick", false}, {"iconAsTemplate", false},
                          {"tempDirPath", absolute_dir()}});
  ASSERT_TRUE(made.is_array() && made.size() == 2) << made;
  EXPECT_EQ(made[1], "status");
  ASSERT_EQ(fake().trays.size(), 1u);
  const auto& shows = icon().shows;
  EXPECT_EQ(shows.id, "status");
  ASSERT_TRUE(shows.icon);
  EXPECT_EQ(shows.icon->pixels, (std::vector<std::uint8_t>{7, 0, 0, 255}));
  EXPECT_EQ(shows.tooltip, "Tip");
  EXPECT_EQ(shows.title, "Vintrel");
  EXPECT_FALSE(shows.menu_on_left_click);
  EXPECT_EQ(texts(icon().menu), json::array({"open"}));

  // The icon keeps its copy of the pixels when the image goes.
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", logo}}), ok(nullptr));
  EXPECT_EQ(icon().shows.icon->pixels, (std::vector<std::uint8_t>{7, 0, 0, 255}));

  const json rid = made[0];
  const json other = image(9);
  const std::pair<std::string, json> changes[] = {
      {"set_icon", {{"rid", rid}, {"icon", other}}},
      {"set_tooltip", {{"rid", rid}, {"tooltip", nullptr}}},
      {"set_title", {{"rid", rid}, {"title", "Other"}}},
      {"set_visible", {{"rid", rid}, {"visible", false}}},
      {"set_show_menu_on_left_click", {{"rid", rid}, {"onLeft", true}}},
      {"set_menu", {{"rid", rid}, {"menu", nullptr}}},
      {"set_temp_dir_path", {{"rid", rid}, {"path", absolute_dir()}}},
      {"set_temp_dir_path", {{"rid", rid}, {"path", nullptr}}},
  };
  for (const auto& [command, args] : changes) EXPECT_EQ(tray(command, args), ok(nullptr)) << command;
  EXPECT_EQ(icon().shows.icon->pixels, (std::vector<std::uint8_t>{9, 0, 0, 255}));
  EXPECT_EQ(icon().shows.tooltip, std::nullopt);
  EXPECT_EQ(icon().shows.title, "Other");
  EXPECT_FALSE(icon().visible);
  EXPECT_TRUE(icon().shows.menu_on_left_click);
  EXPECT_FALSE(icon().menu);
  ASSERT_EQ(tray("set_icon", {{"rid", rid}, {"icon", nullptr}}), ok(nullptr));
  EXPECT_FALSE(icon().shows.icon);

  // Without options: a generated id, a left click opening the menu, nothing else shown.
  const json plain = make();
  ASSERT_TRUE(plain.is_array()) << plain;
  EXPECT_TRUE(plain[1].is_string() && !plain[1].get<std::string>().empty()) << plain;
  EXPECT_NE(plain[1], "status");
  EXPECT_NE(plain[0], rid);
  EXPECT_TRUE(icon().shows.menu_on_left_click);
  EXPECT_FALSE(icon().shows.icon || icon().shows.tooltip || icon().shows.title || icon().menu);
}

TEST_F(Trays, BadArgumentsFailWithTheirReasonAndMakeNothing) {
  const json rid = make({{"id", "taken"}})[0];
  const json logo = image(1);
  const json item = menu_node("item");
  const json theirs = image(2, "side");
  const std::tuple<std::string, json, std::string> cases[] = {
      {"new", {{"options", 5}}, "invalid args `options` for command `new`: invalid type: integer `5`, expected a map"},
      {"new", {{"options", {{"id", 5}}}}, "invalid args `id` for command `new`: invalid type: integer `5`, expected a string"},
      {"new", {{"options", {{"id", "taken"}}}}, "a tray icon with the id `taken` already exists"},
      {"new", {{"options", {{"menuOnLeftClick", "yes"}}}},
       "invalid args `menuOnLeftClick` for command `new`: invalid type: string \"yes\", expected a boolean"},
      {"new", {{"options", {{"icon", theirs}}}}, "resource id " + theirs.dump() + " is invalid"},
      {"new", {{"options", {{"icon", item[0]}}}}, "resource id " + item[0].dump() + " is a menu item, not an image"},
      {"new", {{"options", {{"menu", item}}}}, "a menu item cannot be a tray icon's menu; use a menu or a submenu"},
      {"new", {{"options", {{"menu", logo}}}},
       "invalid args `menu` for command `new`: invalid type: integer `" + logo.dump() + "`, expected a [rid, kind] pair"},
      {"new", {{"options", {{"menu", {logo, "menu"}}}}},
       "invalid args `menu` for command `new`: resource id " + logo.dump() + " is an image, not a menu"},
      {"new", {{"options", {{"tempDirPath", "relative/dir"}}}}, "temp dir path must be absolute: relative/dir"},
      {"new", {{"options", {{"iconAsTemplate", true}}}}, "not supported on this platform"},
      {"get_by_id", json::object(), "invalid args `id` for command `get_by_id`: command get_by_id missing required key id"},
      {"set_title", {{"rid", rid}}, "invalid args `title` for command `set_title`: command set_title missing required key title"},
      {"set_tooltip", {{"rid", rid}, {"tooltip", 3}},
       "invalid args `tooltip` for command `set_tooltip`: invalid type: integer `3`, expected a string"},
      {"set_visible", {{"rid", rid}}, "invalid args `visible` for command `set_visible`: command set_visible missing required key visible"},
      {"set_icon", {{"rid", rid}}, "invalid args `icon` for command `set_icon`: command set_icon missing required key icon"},
      {"set_menu", {{"rid", rid}}, "invalid args `menu` for command `set_menu`: command set_menu missing required key menu"},
      {"set_temp_dir_path", {{"rid", rid}, {"path", "tmp"}}, "temp dir path must be absolute: tmp"},
      {"set_title", {{"rid", logo}, {"title", "x"}},
       "invalid args `rid` for command `set_title`: resource id " + logo.dump() + " is an image, not a tray icon"},
      {"set_visible", {{"rid", 999}, {"visible", true}}, "invalid args `rid` for command `set_visible`: resource id 999 is invalid"},
      {"set_icon_as_template", {{"rid", rid}, {"asTemplate", true}}, "not supported on this platform"},
  };
  for (const auto& [command, args, why] : cases) EXPECT_EQ(tray(command, args), failure(why)) << command << " " << args;
  EXPECT_EQ(fake().trays.size(), 1u);
  EXPECT_TRUE(icon().visible);
}

TEST_F(Trays, IdsNameTheCallersOwnIconsOnly) {
  const json mine = make({{"id", "status"}});
  // Another web view may use the same id: it names its own icon.
  const json theirs = make({{"id", "status"}}, "side");
  EXPECT_NE(mine[0], theirs[0]);
  EXPECT_EQ(tray("get_by_id", {{"id", "status"}}), ok(mine[0]));
  EXPECT_EQ(tray("get_by_id", {{"id", "status"}}, "side"), ok(theirs[0]));
  EXPECT_EQ(tray("get_by_id", {{"id", "status"}}, "second"), ok(nullptr));
  EXPECT_EQ(tray("get_by_id", {{"id", "nope"}}), ok(nullptr));

  EXPECT_EQ(tray("remove_by_id", {{"id", "nope"}}), ok(nullptr));
  EXPECT_EQ(tray("remove_by_id", {{"id", "status"}}, "second"), ok(nullptr));
  EXPECT_EQ(fake().trays.size(), 2u);
  EXPECT_EQ(tray("remove_by_id", {{"id", "status"}}), ok(nullptr));
  ASSERT_EQ(fake().trays.size(), 1u);
  EXPECT_EQ(fake().trays[0]->shows.id, "status");  // side's
  EXPECT_EQ(tray("get_by_id", {{"id", "status"}}), ok(nullptr));
  EXPECT_EQ(tray("set_title", {{"rid", mine[0]}, {"title", "x"}}),
            failure("invalid args `rid` for command `set_title`: resource id " + mine[0].dump() + " is invalid"));
  // The id is free again.
  EXPECT_EQ(make({{"id", "status"}})[1], "status");
}

TEST_F(Trays, AnIconIsItsWebViewsAndGoesWithItsDocument) {
  const json bar = menu_of({"a"});
  const json rid = make({{"menu", bar}})[0];
  // Another web view cannot change it, nor close it.
  EXPECT_EQ(tray("set_title", {{"rid", rid}, {"title", "x"}}, "side"),
            failure("invalid args `rid` for command `set_title`: resource id " + rid.dump() + " is invalid"));
  EXPECT_FALSE(as("side", "resources", "close", {{"rid", rid}}).ok);
  shell().document_committed("side");
  ASSERT_EQ(fake().trays.size(), 1u);
  EXPECT_EQ(icon().shows.title, std::nullopt);

  // Closing it takes the platform's icon away.
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", rid}}), ok(nullptr));
  EXPECT_TRUE(fake().trays.empty());
  // Its menu lives on without it; changing it reaches no icon that went.
  ASSERT_EQ(as("main", "menu", "append", {{"rid", bar[0]}, {"kind", "menu"}, {"items", {menu_node("item")}}}), ok(nullptr));

  // A new document takes its icons along, so does a web view that goes with its window.
  make({{"menu", bar}});
  const json side = make(nullptr, "side");
  shell().document_committed("main");
  ASSERT_EQ(fake().trays.size(), 1u);
  EXPECT_EQ(tray("get_by_id", {{"id", side[1]}}, "side"), ok(side[0]));
  shell().window_closed("main");
  EXPECT_TRUE(fake().trays.empty());
  EXPECT_EQ(shell().resources().size(), 0u);
}

TEST_F(Trays, TheMenuFollowsItsChangesAndItsClicksReachTheOwnersMenuListeners) {
  const json hello = menu_node("item", {{"id", "hello"}, {"text", "Hello"}});
  const json wrap = menu_node("check", {{"id", "wrap"}, {"text", "Wrap"}});
  const json bar = menu_node("menu", {{"items", {hello, wrap}}});
  const json rid = make({{"menu", bar}})[0];
  // The same menu as a window's bar as well.
  ASSERT_EQ(as("main", "menu", "set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  auto& shown = icon();
  EXPECT_EQ(texts(shown.menu), json::array({"Hello", "Wrap"}));

  int handed = shown.menus_handed;
  ASSERT_EQ(as("main", "menu", "set_text", {{"rid", hello[0]}, {"kind", "item"}, {"text", "Hi"}}), ok(nullptr));
  EXPECT_EQ(shown.menus_handed, ++handed);
  ASSERT_EQ(as("main", "menu", "append", {{"rid", bar[0]}, {"kind", "menu"}, {"items", {menu_node("item", {{"text", "More"}})}}}),
            ok(nullptr));
  EXPECT_EQ(shown.menus_handed, ++handed);
  EXPECT_EQ(texts(shown.menu), json::array({"Hi", "Wrap", "More"}));
  EXPECT_EQ(fake().fake_window("main").menu->entries.size(), 3u);

  // A submenu shows as well; another menu replaces it, and the first one's changes stop.
  const json sub = menu_node("submenu", {{"text", "Sub"}, {"items", {menu_node("item", {{"text", "Deep"}})}}});
  ASSERT_EQ(tray("set_menu", {{"rid", rid}, {"menu", sub}}), ok(nullptr));
  EXPECT_EQ(texts(shown.menu), json::array({"Deep"}));
  handed = shown.menus_handed;
  ASSERT_EQ(as("main", "menu", "set_text", {{"rid", hello[0]}, {"kind", "item"}, {"text", "Unseen"}}), ok(nullptr));
  EXPECT_EQ(shown.menus_handed, handed);
  ASSERT_EQ(tray("set_menu", {{"rid", rid}, {"menu", bar}}), ok(nullptr));

  listen("menu", "main");
  listen("menu", "side");
  listen("tray", "main");
  shown.menu_activated("hello");
  EXPECT_EQ(delivered("main"), json::parse(R"([{"event": "menu", "payload": "hello", "id": 1}])"));
  EXPECT_EQ(delivered("side"), json::array());
  // A check flips, as in a bar, and both places are handed the new state.
  shown.menu_activated("wrap");
  EXPECT_EQ(delivered("main").size(), 1u);
  EXPECT_TRUE(shown.menu->entries.at(1).checked);
  EXPECT_TRUE(fake().fake_window("main").menu->entries.at(1).checked);

  // Closing the menu takes it out of the icon and the window alike.
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", bar[0]}}), ok(nullptr));
  EXPECT_FALSE(shown.menu);
  EXPECT_FALSE(fake().fake_window("main").menu);
  ASSERT_EQ(fake().trays.size(), 1u);
}

TEST_F(Trays, PressesReachOnlyTheOwnersTrayListeners) {
  const json made = make({{"id", "status"}});
  listen("tray", "main");
  listen("tray", "side");
  listen("tray", "second");
  listen("menu", "main");
  const std::pair<backend::TrayClick::Button, const char*> presses[] = {
      {backend::TrayClick::Button::left, "Left"},
      {backend::TrayClick::Button::middle, "Middle"},
      {backend::TrayClick::Button::right, "Right"},
  };
  for (const auto& [button, name] : presses) {
    icon().clicked(backend::TrayClick{button, {12, -3}});
    const json expected = {{"event", "tray"},
                           {"payload",
                            {{"id", "status"},
                             {"rid", made[0]},
                             {"type", "Click"},
                             {"button", name},
                             {"position", {{"x", 12}, {"y", -3}}}}},
                           {"id", 1}};
    EXPECT_EQ(delivered("main"), json::array({expected})) << name;
  }
  EXPECT_EQ(delivered("side"), json::array());
  EXPECT_EQ(delivered("second"), json::array());

  // Once the web view is gone, a press the platform still reports reaches nobody.
  fake().remove_window("main");
  icon().clicked(backend::TrayClick{});
  EXPECT_EQ(delivered("side"), json::array());
}

TEST_F(Trays, ThePlatformsRefusalReachesThePageAndLeavesNothing) {
  fake().tray_refusal = "the desktop has no status notifier host";
  EXPECT_EQ(tray("new", {{"options", {{"id", "x"}, {"menu", menu_of({"a"})}}}}),
            failure("the desktop has no status notifier host"));
  EXPECT_EQ(tray("get_by_id", {{"id", "x"}}), ok(nullptr));
  EXPECT_EQ(shell().resources().size(), 2u);  // the menu and its item only
}

}  // namespace
