// The menu group over a fake platform: the model's rules (kinds, cycles, shared items), who may
// reach a menu, what the window is handed and when, and where clicks go.
#include "fake_backend.hpp"

#include <groups/groups.hpp>
#include <menu/accelerator.hpp>
#include <menu/shown_menus.hpp>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using unit::call;
using unit::failure;
using unit::ok;
using unit::Reply;
using unit::window_entry;
namespace backend = casement::backend;

// Two tables drive one parser, which answers with either an Accelerator or the reason as a string.
// Modifiers come in any letter case and under several names: `CmdOrCtrl`, `CommandOrControl` and
// `ctrl` all set control, and `Option` sets alt.
TEST(MenuAccelerator, ReadsModifiersAndOneKeyAndNamesWhatIsWrong) {
  struct Case {
    const char* text;
    bool control, shift, alt, super;
    const char* key;
  };
  const Case good[] = {
      {"CmdOrCtrl+Shift+K", true, true, false, false, "K"},
      {"ctrl+q", true, false, false, false, "Q"},
      {"Alt+F4", false, false, true, false, "F4"},
      {"Super+Option+PageDown", false, false, true, true, "PageDown"},
      {"CommandOrControl+esc", true, false, false, false, "Escape"},
      {"F24", false, false, false, false, "F24"},
      {"Shift+7", false, true, false, false, "7"},
  };
  for (const auto& c : good) {
    const auto parsed = casement::parse_accelerator(c.text);
    ASSERT_TRUE(std::holds_alternative<backend::Accelerator>(parsed))
        << c.text << ": " << std::get<std::string>(parsed);
    const auto& a = std::get<backend::Accelerator>(parsed);
    // Comparing the key by its canonical name checks the spelling as well: `q` must come back as
    // `Q` and `esc` as `Escape`.
    const std::string_view key = backend::key_name(a.key);
    EXPECT_EQ(std::tie(a.control, a.shift, a.alt, a.super, key),
              std::tie(c.control, c.shift, c.alt, c.super, c.key))
        << c.text;
  }
  // Only the last part is read as a key, and each part before it has to be a modifier. So `K+Ctrl`
  // fails on `K`, and `Ctrl+Shift` fails because `Shift` is looked up as a key. An empty last part
  // means no key was named, while an empty part further left, as in `Ctrl++K`, has its own
  // message.
  const std::pair<const char*, const char*> bad[] = {
      {"", "invalid accelerator ``: it names no key"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: it names no key"},
      {"Ctrl++K", "invalid accelerator `Ctrl++K`: an empty part between `+`"},
      {"K+Ctrl", "invalid accelerator `K+Ctrl`: `K` is not a modifier"},
      {"Ctrl+Hyper", "invalid accelerator `Ctrl+Hyper`: unknown key `Hyper`"},
      {"F25", "invalid accelerator `F25`: unknown key `F25`"},
      {"Ctrl+Shift", "invalid accelerator `Ctrl+Shift`: unknown key `Shift`"},
      // Names outside the seam's list, which no backend reads again.
      {"F0", "invalid accelerator `F0`: unknown key `F0`"},
      {"Fn", "invalid accelerator `Fn`: unknown key `Fn`"},
      {"Ctrl+F1x", "invalid accelerator `Ctrl+F1x`: unknown key `F1x`"},
      {"AB", "invalid accelerator `AB`: unknown key `AB`"},
  };
  for (const auto& [text, why] : bad) {
    const auto parsed = casement::parse_accelerator(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
    EXPECT_EQ(std::get<std::string>(parsed), why);
  }
}

// The windows `main` and `second` each have a web view of the same label, and `side` is a further
// web view inside `main`. That separates the two things the tests tell apart: the web view that
// owns a resource and the window that shows it.
class Menus : public ::testing::Test {
protected:
  void SetUp() override {
    started_ = unit::start({window_entry("main"), window_entry("second")});
    ASSERT_TRUE(started_.shell);
    // A second web view in the main window.
    started_.backend->add_webview("side", "main");
  }
  casement::Shell& shell() { return *started_.shell; }
  unit::FakeBackend& fake() { return *started_.backend; }
  unit::FakeBackend::FakeWindow& window(const std::string& label = "main") {
    return fake().fake_window(label);
  }
  // The window label is looked up from the web view, so a call from `side` carries the window
  // `main`, as it would in the program.
  Reply menu(const std::string& command, json args, const std::string& webview = "main") {
    return call(shell(), "menu", command, std::move(args), webview, fake().webview(webview)->window_label());
  }
  // A new resource of `kind`; its [rid, kind] pair.
  json make(const std::string& kind, json options = nullptr, const std::string& webview = "main") {
    json args{{"kind", kind}};
    // A null `options` is left out of the arguments altogether, so `make("check")` also exercises
    // creation without options.
    if (!options.is_null()) args["options"] = std::move(options);
    const auto reply = menu("new", args, webview);
    EXPECT_TRUE(reply.ok) << reply;
    // The numeric id in the reply differs from run to run of the helper, so tests keep this pair
    // and pass it on. On failure the result is null, after the EXPECT has recorded the reply.
    return reply.ok ? json::array({reply.value[0], kind}) : json();
  }
  Reply append(const json& menu_pair, json items, const std::string& command = "append") {
    // The same arguments serve `append` and `prepend`, which is why the command is a parameter.
    return menu(command, {{"rid", menu_pair[0]}, {"kind", menu_pair[1]}, {"items", std::move(items)}});
  }
  static json target(const json& pair) { return {{"rid", pair[0]}, {"kind", pair[1]}}; }
  // Takes the arguments by value and returns the extended copy, so calls can be nested to add
  // several keys: `with(with(target(bar), "items", {b}), "position", 1)`.
  static json with(json args, const std::string& key, json value) {
    args[key] = std::move(value);
    return args;
  }
  // The shown menu's texts, nested as submenus nest.
  static json texts(const std::vector<backend::MenuEntry>& entries) {
    json out = json::array();
    // A submenu becomes a two-element array of its text and its children, a separator becomes `-`,
    // and everything else is just its text. File with Open, a separator and Quit reads `["File",
    // ["Open", "-", "Quit"]]`.
    for (const auto& e : entries)
      out.push_back(e.kind == backend::MenuEntry::Kind::submenu ? json{e.text, texts(e.children)}
                    : e.kind == backend::MenuEntry::Kind::separator ? json("-")
                                                                    : json(e.text));
    return out;
  }
  // Null means the window has no menu bar, an empty array means it has one without entries.
  // Several tests depend on that difference.
  json shown(const std::string& label = "main") {
    const auto& menu = window(label).menu;
    return menu ? texts(menu->entries) : json(nullptr);
  }
  // Listens for `menu` events as the given web view and returns the id of the new listener.
  std::uint32_t listen(const std::string& webview) {
    const auto reply = call(shell(), "event", "listen", {{"event", "menu"}, {"handler", 9}}, webview,
                            fake().webview(webview)->window_label());
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value.get<std::uint32_t>();
  }
  unit::Started started_;
};

TEST_F(Menus, ABuiltTreeIsHandedToTheWindowWithItsEntriesFacts) {
  // Each option a page can give appears once here, so the fields checked on the handed entries can
  // be traced back to these calls.
  const json bar = make("menu");
  const json file = make("submenu", {{"text", "File"}});
  const json open = make("item", {{"text", "Open"}, {"id", "open"}, {"accelerator", "CmdOrCtrl+O"}});
  const json wrap = make("check", {{"text", "Wrap"}, {"checked", true}, {"enabled", false}});
  const json line = make("predefined", {{"item", "separator"}});
  const json quit = make("predefined", {{"item", "quit"}});
  // The submenu is filled before it is put in the bar, and nothing is shown yet; the window gets
  // the finished tree in one go.
  ASSERT_EQ(append(file, {open, line, wrap, quit}), ok(nullptr));
  ASSERT_EQ(append(bar, {file}), ok(nullptr));

  EXPECT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  EXPECT_EQ(shown(), json::parse(R"([["File", ["Open", "-", "Wrap", "Quit"]]])"));
  // This refers into the menu the window holds now, so it is used only before the next
  // `set_as_window_menu` replaces that menu.
  const auto& entries = window().menu->entries.at(0).children;
  EXPECT_EQ(entries[0].id, "open");
  ASSERT_TRUE(entries[0].accelerator);
  EXPECT_TRUE(entries[0].accelerator->control);
  EXPECT_EQ(entries[0].accelerator->key, backend::AcceleratorKey::o);
  EXPECT_EQ(entries[2].kind, backend::MenuEntry::Kind::check);
  EXPECT_TRUE(entries[2].checked);
  EXPECT_FALSE(entries[2].enabled);
  // A predefined item carries an action for the platform, and `Quit` is its text although the page
  // gave none.
  EXPECT_EQ(entries[3].action, backend::MenuAction::quit);
  EXPECT_FALSE(entries[2].id.empty());  // generated when the page gives none
  // Clicks are reported by id, so two generated ids must not coincide.
  EXPECT_NE(entries[2].id, entries[3].id);

  // Another menu takes its place; the answer names the one before. Null takes the bar away.
  const json other = make("menu");
  // The answer is the id of the menu replaced, and the first call above answered null because the
  // window had none.
  EXPECT_EQ(menu("set_as_window_menu", {{"rid", other[0]}}), ok(bar[0]));
  // A menu without items still gives the window a bar, only an empty one.
  EXPECT_EQ(shown(), json::array());
  EXPECT_EQ(menu("set_as_window_menu", {{"rid", nullptr}}), ok(other[0]));
  EXPECT_EQ(shown(), nullptr);
  // Another window, by label.
  EXPECT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}, {"window", "second"}}), ok(nullptr));
  EXPECT_EQ(shown("second").size(), 1u);
  EXPECT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}, {"window", "nope"}}),
            failure("window `nope` not found"));
}

// The list runs [a, c], then [a, b, c] after the insert at 1, [c, a, b, c] after the prepend, [a,
// b, c] after removing the first c, and [a, c] after removing position 1.
TEST_F(Menus, ItemsAreListedInsertedAndRemovedByPosition) {
  const json bar = make("submenu", {{"text", "Bar"}});
  const json a = make("item", {{"text", "a"}, {"id", "a"}});
  const json b = make("item", {{"text", "b"}});
  const json c = make("item", {{"text", "c"}, {"id", "c"}});
  ASSERT_EQ(append(bar, {a, c}), ok(nullptr));
  ASSERT_EQ(menu("insert", with(with(target(bar), "items", {b}), "position", 1)), ok(nullptr));
  ASSERT_EQ(append(bar, {c}, "prepend"), ok(nullptr));  // an item may sit twice
  EXPECT_EQ(menu("items", target(bar)), ok({c, a, b, c}));
  // `get` looks items up by the id given at creation and answers with the pair, or null when no
  // item has that id.
  EXPECT_EQ(menu("get", with(target(bar), "id", "a")), ok(a));
  EXPECT_EQ(menu("get", with(target(bar), "id", "nope")), ok(nullptr));
  EXPECT_EQ(menu("remove", with(target(bar), "item", c)), ok(nullptr));  // the first one
  EXPECT_EQ(menu("items", target(bar)), ok({a, b, c}));
  EXPECT_EQ(menu("remove_at", with(target(bar), "position", 1)), ok(b));
  // A position past the end answers null, whereas removing a named item that is not there is a
  // failure.
  EXPECT_EQ(menu("remove_at", with(target(bar), "position", 5)), ok(nullptr));
  EXPECT_EQ(menu("remove", with(target(bar), "item", b)), failure("the item is not in this menu"));
  EXPECT_EQ(menu("items", target(bar)), ok({a, c}));
}

TEST_F(Menus, BadArgumentsFailWithTheirReason) {
  // Has to stay the first resource made: the icon case below passes the literal id 1 and expects
  // to be told that it is a menu.
  const json bar = make("menu");
  const json item = make("item", {{"text", "x"}});
  const json check = make("check");
  // Owned by `side`. Called from `main`, its id must read as invalid, not as an item of some kind,
  // so the message does not reveal that the resource exists.
  const json theirs = make("item", nullptr, "side");
  // Each case is a command, its arguments and the exact failure text. Texts that open with
  // `invalid args` name the argument and command; the others state a rule of the menu kinds, such
  // as a plain item having no checked state.
  const std::tuple<std::string, json, std::string> cases[] = {
      {"new", json::object(), "invalid args `kind` for command `new`: command new missing required key kind"},
      {"new", {{"kind", "button"}},
       "invalid args `kind` for command `new`: unknown menu kind `button`; expected menu, submenu, "
       "item, check, icon or predefined"},
      {"new", {{"kind", "item"}, {"options", {{"checked", true}}}}, "a menu item has no checked state"},
      {"new", {{"kind", "menu"}, {"options", {{"text", "x"}}}}, "a menu has no text"},
      {"new", {{"kind", "item"}, {"options", {{"accelerator", "Ctrl+Nope"}}}},
       "invalid accelerator `Ctrl+Nope`: unknown key `Nope`"},
      {"new", {{"kind", "item"}, {"options", {{"enabled", "yes"}}}},
       "invalid args `enabled` for command `new`: invalid type: string \"yes\", expected a boolean"},
      {"new", {{"kind", "predefined"}, {"options", {{"item", "explode"}}}}, "unknown predefined item `explode`"},
      {"new", {{"kind", "predefined"}}, "invalid args `options` for command `new`: a predefined item needs `item`, the name of one"},
      {"new", {{"kind", "icon"}, {"options", {{"icon", 1}}}}, "resource id 1 is a menu, not an image"},
      {"text", target(bar), "a menu has no text"},
      {"is_checked", target(item), "a menu item has no checked state"},
      {"set_icon", with(target(item), "icon", nullptr), "a menu item has no icon"},
      {"set_accelerator", with(target(check), "accelerator", "Ctrl+"),
       "invalid accelerator `Ctrl+`: it names no key"},
      {"set_accelerator", target(check),
       "invalid args `accelerator` for command `set_accelerator`: command set_accelerator missing required key accelerator"},
      {"text", {{"rid", bar[0]}, {"kind", "item"}},
       "invalid args `rid` for command `text`: resource id " + bar[0].dump() + " is a menu, not a menu item"},
      {"text", target(theirs), "invalid args `rid` for command `text`: resource id " + theirs[0].dump() + " is invalid"},
      {"items", target(item), "a menu item has no items"},
      {"append", with(target(bar), "items", {{item[0], "check"}}),
       "invalid args `items` for command `append`: resource id " + item[0].dump() + " is a menu item, not a check menu item"},
      {"append", with(target(bar), "items", {theirs}),
       "invalid args `items` for command `append`: resource id " + theirs[0].dump() + " is invalid"},
      {"append", with(target(bar), "items", {item[0]}),
       "invalid args `items` for command `append`: invalid type: integer `" + item[0].dump() + "`, expected a [rid, kind] pair"},
      {"popup", with(target(bar), "at", {{"x", 1}}),
       "invalid args `at` for command `popup`: invalid type: map, expected {x, y}"},
      {"popup", with(target(bar), "window", "nope"), "window `nope` not found"},
      {"set_as_window_menu", {{"rid", item[0]}},
       "resource id " + item[0].dump() + " is a menu item, not a menu"},
  };
  // The cases share `bar`, `item` and `check`, which works because a refused command changes
  // nothing.
  for (const auto& [command, args, why] : cases) EXPECT_EQ(menu(command, args), failure(why)) << command << " " << args;
  // Nothing half-done: the failed append left the menu as it was.
  EXPECT_EQ(menu("items", target(bar)), ok(json::array()));
}

// An icon is the pixels of an image the same web view made; another web view's image is out of reach.
TEST_F(Menus, IconsAreThePixelsOfTheCallersImages) {
  // The byte 9 comes back as the first byte of the expected pixels 9, 0, 0, 255, while the other
  // image is made from 5, so the two cannot be mistaken for each other.
  const auto image = call(shell(), "image", "from_bytes", {{"bytes", {9}}});
  ASSERT_TRUE(image.ok) << image;
  const auto theirs = call(shell(), "image", "from_bytes", {{"bytes", {5}}}, "side");
  ASSERT_TRUE(theirs.ok) << theirs;
  // The id itself is a live image, but the lookup is made for the calling web view `main`, which
  // did not make it.
  EXPECT_EQ(menu("new", {{"kind", "icon"}, {"options", {{"icon", theirs.value}}}}),
            failure("resource id " + theirs.value.dump() + " is invalid"));

  const json bar = make("menu");
  const json logo = make("icon", {{"text", "Logo"}, {"icon", image.value}});
  ASSERT_EQ(append(bar, {logo}), ok(nullptr));
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  const auto& icon = window().menu->entries.at(0).icon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixels, (std::vector<std::uint8_t>{9, 0, 0, 255}));
}

// Containment is checked through the whole tree, not just one level. With inner already in outer,
// putting outer into inner would close the loop outer, inner, outer, and any walk over the entries
// would never end.
TEST_F(Menus, AMenuNeverContainsItselfAndOnlySubmenusNest) {
  const json outer = make("submenu", {{"text", "outer"}});
  const json inner = make("submenu", {{"text", "inner"}});
  const json item = make("item");
  const json bar = make("menu");
  ASSERT_EQ(append(outer, {inner}), ok(nullptr));
  EXPECT_EQ(append(outer, {outer}), failure("a menu cannot contain itself"));
  // The harmless item comes first on purpose: if items were added one at a time, it would be left
  // in `inner` when `outer` is refused.
  EXPECT_EQ(append(inner, {item, outer}), failure("a menu cannot contain itself"));
  EXPECT_EQ(append(inner, {bar}), failure("a menu cannot be an item of another menu; use a submenu"));
  // Items given at creation obey the same rules as appended ones. `outer` is acceptable here, so
  // the refusal is due to `bar`.
  EXPECT_EQ(menu("new", {{"kind", "submenu"}, {"options", {{"items", {outer, bar}}}}}),
            failure("a menu cannot be an item of another menu; use a submenu"));
  // All or none: the item before the refused one did not go in either.
  EXPECT_EQ(menu("items", target(inner)), ok(json::array()));
}

// The window keeps a handed copy of the tree, so a change in the model shows only once the menu is
// handed over again. The counter proves that this happens once per change, and not at all for
// items outside the shown tree.
TEST_F(Menus, ChangesToAShownMenuAreHandedAgainAndOthersAreNot) {
  const json bar = make("menu");
  const json view = make("submenu", {{"text", "View"}});
  const json zoom = make("item", {{"text", "Zoom"}});
  const json loose = make("item", {{"text", "Loose"}});
  ASSERT_EQ(append(view, {zoom}), ok(nullptr));
  ASSERT_EQ(append(bar, {view}), ok(nullptr));
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  // Showing the bar has already counted, so the expectations start from this number rather than
  // from zero.
  const int handed = window().menus_handed;

  // `zoom` sits two levels below the bar and `view` one, so a change must find its way up to the
  // shown menu from any depth. The key is spelled `Plus` because `+` separates the parts.
  const std::pair<std::string, json> changes[] = {
      {"set_text", with(target(zoom), "text", "Zoom In")},
      {"set_enabled", with(target(zoom), "enabled", false)},
      {"set_accelerator", with(target(zoom), "accelerator", "Ctrl+Plus")},
      {"set_text", with(target(view), "text", "Look")},
  };
  int expected = handed;
  for (const auto& [command, args] : changes) {
    ASSERT_EQ(menu(command, args), ok(nullptr)) << command;
    EXPECT_EQ(window().menus_handed, ++expected) << command;
  }
  // Taken only after the loop, since each handing replaces the menu this refers into.
  const auto& shown_zoom = window().menu->entries.at(0).children.at(0);
  EXPECT_EQ(shown_zoom.text, "Zoom In");
  EXPECT_FALSE(shown_zoom.enabled);
  EXPECT_EQ(shown_zoom.accelerator->key, backend::AcceleratorKey::plus);
  EXPECT_EQ(menu("text", target(view)), ok("Look"));
  EXPECT_EQ(menu("is_enabled", target(zoom)), ok(false));

  ASSERT_EQ(append(view, {loose}), ok(nullptr));
  // Changing the items of a submenu counts as a change to the bar that contains it.
  EXPECT_EQ(window().menus_handed, ++expected);
  EXPECT_EQ(shown(), json::parse(R"([["Look", ["Zoom In", "Loose"]]])"));
  // The answer is the same pair `loose` was created with, as its resource is still open.
  ASSERT_EQ(menu("remove_at", with(target(view), "position", 1)), ok(loose));
  EXPECT_EQ(window().menus_handed, ++expected);
  // Not in the shown menu any more: nothing to hand.
  ASSERT_EQ(menu("set_text", with(target(loose), "text", "gone")), ok(nullptr));
  // `loose` still exists and its text did change, but its link to the shown menu ended with the
  // removal.
  EXPECT_EQ(window().menus_handed, expected);
}

// Closing gives up the page's id for an item, not the item itself, which its menu keeps alive. The
// page can get hold of it again by listing the menu.
TEST_F(Menus, AClosedItemStaysInItsMenusAndIsHandedBackUnderANewId) {
  const json bar = make("menu");
  const json item = make("item", {{"text", "Keep"}, {"id", "keep"}});
  ASSERT_EQ(append(bar, {item}), ok(nullptr));
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", item[0]}}), ok(nullptr));
  EXPECT_EQ(menu("text", target(item)), failure("invalid args `rid` for command `text`: resource id " +
                                                 item[0].dump() + " is invalid"));
  // The bar is unaffected by the closed id.
  EXPECT_EQ(shown(), json::array({"Keep"}));

  const auto listed = menu("items", target(bar));
  ASSERT_TRUE(listed.ok);
  const json again = listed.value.at(0);
  EXPECT_NE(again[0], item[0]);
  EXPECT_EQ(again[1], "item");
  // Listing twice gives the same pair: once the item has a resource again, later calls reuse it
  // instead of filling the table.
  EXPECT_EQ(menu("items", target(bar)), ok({again}));  // one new resource, not one per call
  // The change shows in the bar, so the new id leads to the very item the menu holds and not to a
  // copy.
  ASSERT_EQ(menu("set_text", with(target(again), "text", "Kept")), ok(nullptr));
  EXPECT_EQ(shown(), json::array({"Kept"}));
}

// A menu belongs to the web view that made it, whichever window shows it. Its lifetime ends with
// that web view's document or with an explicit close, and then each bar showing it is taken away.
TEST_F(Menus, AMenuIsItsWebViewsAndGoesWithItsDocument) {
  const json bar = make("menu");
  const json item = make("item", {{"text", "Mine"}});
  ASSERT_EQ(append(bar, {item}), ok(nullptr));
  // Another web view cannot reach it, nor show it.
  EXPECT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}, "side"),
            failure("resource id " + bar[0].dump() + " is invalid"));
  EXPECT_EQ(menu("items", target(bar), "side").ok, false);
  // Shown in both windows, so that the later checks cover a bar outside the owner's own window.
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}, {"window", "second"}}), ok(nullptr));
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  // Another web view's document going takes nothing of main's.
  shell().document_committed("side");
  EXPECT_EQ(shown(), json::array({"Mine"}));

  // A new document in main: its menus go, and so do the bars that showed them.
  shell().document_committed("main");
  EXPECT_EQ(shown(), nullptr);
  EXPECT_EQ(shown("second"), nullptr);
  // Both the bar and the item were made by `main`, so nothing remains in the table.
  EXPECT_EQ(shell().resources().size(), 0u);
  EXPECT_EQ(menu("items", target(bar)).ok, false);

  // Closing the menu does the same.
  const json next = make("menu");
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", next[0]}}), ok(nullptr));
  // Here the table entry goes by request, with no new document involved; the bar must still follow
  // it.
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", next[0]}}), ok(nullptr));
  EXPECT_EQ(shown(), nullptr);
}

// Sending goes by owner and event name: a click is delivered to the `menu` listeners of the web
// view that made the menu, not to those of the window where it was clicked.
TEST_F(Menus, AClickReachesOnlyTheOwnersMenuListenersAndFlipsACheck) {
  const json bar = make("menu");
  const json item = make("item", {{"text", "Hello"}, {"id", "hello"}});
  const json check = make("check", {{"text", "Wrap"}, {"id", "wrap"}});
  ASSERT_EQ(append(bar, {item, check}), ok(nullptr));
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", bar[0]}}), ok(nullptr));
  listen("main");
  listen("side");  // same window, another web view
  listen("second");
  // Listener ids are counted across all web views. Three listeners exist by now, so this one gets
  // 4.
  ASSERT_EQ(call(shell(), "event", "listen", {{"event", "other"}, {"handler", 3}}), ok(4));

  // Hands out the scripts run in a web view so far and empties the list, so each check sees only
  // what the latest click caused.
  const auto delivered = [&](const std::string& label) {
    auto& scripts = fake().fake_webview(label).scripts;
    auto got = scripts;
    scripts.clear();
    return got;
  };
  // Calls the handler the window was given, as the platform would on a click; it reports nothing
  // but the item's id.
  window().menu_activated("hello");
  const auto main_scripts = delivered("main");
  ASSERT_EQ(main_scripts.size(), 1u);  // the `menu` listener, not the `other` one
  // The backslashes are part of the text looked for: the event travels as JSON inside a quoted
  // string of the script, so its quotes arrive escaped.
  EXPECT_NE(main_scripts[0].find(R"(\"event\":\"menu\")"), std::string::npos) << main_scripts[0];
  EXPECT_NE(main_scripts[0].find(R"(\"payload\":\"hello\")"), std::string::npos) << main_scripts[0];
  EXPECT_TRUE(delivered("side").empty());
  EXPECT_TRUE(delivered("second").empty());

  const int handed = window().menus_handed;
  // A click on a check item flips the model, hands the menu over again and still sends the event.
  // It was unchecked, so it becomes checked.
  window().menu_activated("wrap");
  const auto wrapped = delivered("main");
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_NE(wrapped[0].find(R"(\"payload\":\"wrap\")"), std::string::npos) << wrapped[0];
  EXPECT_EQ(menu("is_checked", target(check)), ok(true));
  EXPECT_EQ(window().menus_handed, handed + 1);
  EXPECT_TRUE(window().menu->entries.at(1).checked);
  // The page can set the state back itself, and that too reaches the window's copy.
  EXPECT_EQ(menu("set_checked", with(target(check), "checked", false)), ok(nullptr));
  EXPECT_FALSE(window().menu->entries.at(1).checked);

  // A pop-up's clicks go to its owner as well; the position is passed as given.
  ASSERT_EQ(menu("popup", with(with(target(bar), "window", "second"), "at", {{"x", 12.4}, {"y", 30}})),
            ok(nullptr));
  auto& popups = window("second").popups;
  ASSERT_EQ(popups.size(), 1u);
  ASSERT_TRUE(popups[0].at);
  EXPECT_EQ(std::make_tuple(popups[0].at->x, popups[0].at->y), std::make_tuple(12, 30));
  EXPECT_EQ(texts(popups[0].menu.entries), json::array({"Hello", "Wrap"}));
  // The pop-up opened in `second`, yet the click goes to `main`, which made the menu.
  popups[0].activated("hello");
  EXPECT_EQ(delivered("main").size(), 1u);
  EXPECT_TRUE(delivered("second").empty());
  ASSERT_EQ(menu("popup", target(bar)), ok(nullptr));
  EXPECT_FALSE(window().popups.at(0).at);  // at the pointer

  // Once the menu is gone, a click the platform still reports reaches nobody.
  const auto stale = window().menu_activated;
  ASSERT_EQ(call(shell(), "resources", "close", {{"rid", bar[0]}}), ok(nullptr));
  stale("hello");
  EXPECT_TRUE(delivered("main").empty());
}

// The default menu is an ordinary menu resource: the answer holds its id, and it is shown only
// when the page asks for that.
TEST_F(Menus, TheDefaultMenuHasThePlatformsEntriesAndMacOnlyCommandsAreRefused) {
  const auto made = menu("create_default", json::object());
  ASSERT_TRUE(made.ok) << made;
  ASSERT_EQ(menu("set_as_window_menu", {{"rid", made.value[0]}}), ok(nullptr));
  EXPECT_EQ(shown(), json::parse(R"([
      ["File", ["Close Window", "-", "Quit"]],
      ["Edit", ["Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Select All"]],
      ["View", ["Toggle Full Screen"]],
      ["Window", ["Minimize", "Maximize", "-", "Close Window"]],
      ["Help", ["About Vintrel"]]])"));
  // Separators count as entries: in Edit, Undo is 0, Redo 1, the separator 2, Cut 3 and Copy 4.
  EXPECT_EQ(window().menu->entries.at(1).children.at(4).action, backend::MenuAction::copy);

  // The menu passed is a valid one, so the refusal comes from the platform and not from the
  // arguments.
  for (const char* command :
       {"set_as_app_menu", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"})
    EXPECT_EQ(menu(command, target(json::array({made.value[0], "menu"}))),
              failure("not supported on this platform"))
        << command;
}

// Icons take their pixels from whatever gives images: here a lookup that knows one image.
TEST(MenuIcons, AnIconItemShowsACopyOfTheImagesPixels) {
  unit::FakeBackend backend;
  casement::WindowRegistry windows;
  windows.add("main", std::get<casement::backend::NewWindow>(
                          backend.create_window(window_entry("main"), nullptr)));
  casement::EventListeners events;
  casement::ResourceTable table;
  // Two pixels by one at four bytes each make the eight bytes given.
  casement::RgbaImage image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  auto group = casement::menu_group(
      std::make_shared<casement::ShownMenus>(windows, events), table, "Vintrel",
      [&](casement::ResourceId rid, std::string_view webview)
          -> std::variant<casement::RgbaImage, std::string> {
        if (rid == 77 && webview == "main") return image;
        return "resource id " + std::to_string(rid) + " is invalid";
      });
  // Sends one command as the web view `main` in the window `main` and turns the answer into a
  // Reply. The answer has to arrive before `handle` returns; otherwise the result is the failure
  // `no answer`.
  const auto run = [&](const std::string& command, json args) {
    std::optional<casement::Answer> answer;
    casement::CommandRequest request{
        "plugin:menu|" + command, std::move(args),
        casement::AnswerChannel([&](std::optional<casement::Answer> a) { answer = std::move(a); }),
        casement::Caller{"main", "main", {}, {}}, std::nullopt};
    // The group must claim the command, apart from whether the command itself succeeds.
    EXPECT_TRUE(group->handle({command, std::move(request), {}}));
    return answer ? Reply{answer->kind == casement::Answer::Kind::success, json::parse(answer->json)}
                  : Reply{false, "no answer"};
  };
  const auto bar = run("new", {{"kind", "menu"}}).value.at(0);
  const auto item = run("new", {{"kind", "icon"}, {"options", {{"text", "Logo"}, {"icon", 77}}}}).value.at(0);
  const json pair{item, "icon"};
  ASSERT_EQ(run("append", {{"rid", bar}, {"kind", "menu"}, {"items", {pair}}}), ok(nullptr));
  ASSERT_EQ(run("set_as_window_menu", {{"rid", bar}}), ok(nullptr));
  // Zeroing the source after the item was made tells a copy from a reference: the entry must still
  // hold 1 to 8.
  image.pixels.assign(8, 0);  // the menu keeps what it was given
  const auto& shown = backend.fake_window("main").menu->entries.at(0);
  ASSERT_TRUE(shown.icon);
  EXPECT_EQ(shown.icon->width, 2u);
  EXPECT_EQ(shown.icon->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  EXPECT_EQ(run("set_icon", {{"rid", item}, {"kind", "icon"}, {"icon", 5}}), failure("resource id 5 is invalid"));
  // 3 x 1 pixels at four bytes would need 12 bytes, so the lookup succeeds but the group refuses
  // the image.
  image.width = 3;  // 8 bytes are not 3 x 1 pixels
  EXPECT_EQ(run("set_icon", {{"rid", item}, {"kind", "icon"}, {"icon", 77}}),
            failure("the image's pixels do not match its size"));
  // Null takes the icon off, and the shown menu is handed over again without it. The two refused
  // calls before it did not.
  EXPECT_EQ(run("set_icon", {{"rid", item}, {"kind", "icon"}, {"icon", nullptr}}), ok(nullptr));
  EXPECT_FALSE(backend.fake_window("main").menu->entries.at(0).icon);
  // Emptying the table closes the menu's resource like any other close, so the window loses its
  // bar.
  table.clear();
  EXPECT_FALSE(backend.fake_window("main").menu);
}

}  // namespace
