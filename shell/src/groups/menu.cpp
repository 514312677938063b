// The "menu" group: menus, submenus and items as resources of the calling web view, shown as a
// window's menu bar or popped up. A click on an item reaches the `menu` listeners of the web view
// that made the menu, with the item's id as the payload. The README lists the commands and their
// arguments.
#include "groups.hpp"

#include "command_table.hpp"
#include "menu/accelerator.hpp"
#include "menu/model.hpp"
#include "menu/resources.hpp"
#include "menu/shown_menus.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <algorithm>
#include <cmath>

namespace casement {
namespace {

using nlohmann::json;

// The properties that the options of `new` and the read and set commands share. info() gives each
// its key and its words in failures, has() says which kinds carry it, and set_property() writes
// it.
enum class Property { text, enabled, checked, accelerator, icon };

struct PropertyInfo {
  std::string_view key;   // as pages name it
  std::string_view name;  // in failures
};
constexpr PropertyInfo info(Property p) {
  switch (p) {
    case Property::text: return {"text", "text"};
    case Property::enabled: return {"enabled", "enabled state"};
    case Property::checked: return {"checked", "checked state"};
    case Property::accelerator: return {"accelerator", "accelerator"};
    case Property::icon: return {"icon", "icon"};
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return {};
}

// Text and the enabled state belong to every kind but a bare menu, so submenus and predefined
// items have them too. An accelerator needs an item, check or icon kind. property() and
// set_property() ask this before they touch a node.
bool has(MenuKind kind, Property p) {
  switch (p) {
    case Property::text:
    case Property::enabled: return kind != MenuKind::menu;
    case Property::checked: return kind == MenuKind::check;
    case Property::accelerator:
      return kind == MenuKind::item || kind == MenuKind::check || kind == MenuKind::icon;
    case Property::icon: return kind == MenuKind::icon;
  }
  return false;
}

// "a menu has no text", "a menu item has no checked state"
std::string lacks(MenuKind kind, Property p) {
  return with_article(resource_kind_name(kind)) + " has no " + std::string(info(p).name);
}
std::string lacks_items(MenuKind kind) {
  return with_article(resource_kind_name(kind)) + " has no items";
}

// Empty when the argument is missing, is not a text or names no kind. Callers test args.failed()
// before they use the result.
std::optional<MenuKind> kind_argument(Arguments& args, std::string_view key = "kind") {
  auto name = args.text(key);
  if (!name) return std::nullopt;
  auto kind = menu_kind(*name);
  if (!kind)
    args.fail(key, "unknown menu kind `" + *name +
                       "`; expected menu, submenu, item, check, icon or predefined");
  return kind;
}

// The pair in which a page gets a node and hands it back in `items` or `item`. It needs a node
// that has a `rid`, which handed() sees to.
json entry_json(const MenuNode& node) { return json::array({node.rid, page_name(node.kind)}); }

// Searches depth first, each child before its own children and its whole subtree before the next
// sibling. A page can choose ids, so two may be equal: with "x" both inside the first submenu and
// as the second child, the one in the submenu is found. `menu` itself is not tested. The recursion
// relies on no node being below itself.
MenuNodePtr find_by_id(const MenuNode& menu, std::string_view id) {
  for (const auto& child : menu.children) {
    if (child->id == id) return child;
    if (auto found = find_by_id(*child, id)) return found;
  }
  return nullptr;
}

// Commands find their node through the resource table, change it in place and then tell `shown_`,
// so that menus on display can follow. Nodes are shared: a parent keeps a child alive after the
// page has closed the child's resource, and handed() then makes a new one.
class MenuGroup final : public Plugin {
public:
  MenuGroup(std::shared_ptr<ShownMenus> shown, ResourceTable& table, std::string app_name,
            ImagePixels images)
      : table_(table),
        shown_(std::move(shown)),
        app_name_(std::move(app_name)),
        images_(std::move(images)) {}

  std::string_view name() const override { return "menu"; }

  bool handle(PluginCall call) override {
    // The names are what pages call. A new command needs an entry here and a method with the same
    // signature as the others.
    static constexpr auto commands = std::to_array<GroupCommand<MenuGroup>>({
        {"new", &MenuGroup::make},
        {"create_default", &MenuGroup::create_default},
        {"append", &MenuGroup::append},
        {"prepend", &MenuGroup::prepend},
        {"insert", &MenuGroup::insert},
        {"remove", &MenuGroup::remove},
        {"remove_at", &MenuGroup::remove_at},
        {"items", &MenuGroup::items},
        {"get", &MenuGroup::get},
        {"popup", &MenuGroup::popup},
        {"set_as_window_menu", &MenuGroup::set_as_window_menu},
        {"text", &MenuGroup::text},
        {"set_text", &MenuGroup::set_text},
        {"is_enabled", &MenuGroup::is_enabled},
        {"set_enabled", &MenuGroup::set_enabled},
        {"is_checked", &MenuGroup::is_checked},
        {"set_checked", &MenuGroup::set_checked},
        {"set_accelerator", &MenuGroup::set_accelerator},
        {"set_icon", &MenuGroup::set_icon},
        {"set_as_app_menu", &MenuGroup::not_here},
        {"set_as_windows_menu_for_nsapp", &MenuGroup::not_here},
        {"set_as_help_menu_for_nsapp", &MenuGroup::not_here},
    });
    return run_command(*this, commands, call);
  }

private:
  // --- reading what a call names

  // The node `rid` and `kind` name, which the caller must hold.
  MenuNodePtr target(Arguments& args, const Caller& caller) {
    const auto rid = args.id("rid");
    const auto kind = kind_argument(args);
    // Past this check both optionals hold a value, so they can be dereferenced below.
    if (args.failed()) return nullptr;
    auto found = find_menu_node(table_, *rid, caller.webview, *kind);
    if (auto* failure = std::get_if<std::string>(&found)) {
      // A failed lookup is recorded like a malformed argument, so a caller of target() has just
      // args.failed() to test before it uses the node.
      args.fail("rid", *failure);
      return nullptr;
    }
    return std::get<MenuNodePtr>(std::move(found));
  }

  // One [rid, kind] pair the caller holds.
  MenuNodePtr entry(Arguments& args, std::string_view key, const json& pair, const Caller& caller) {
    // `key` is the argument the pair came from, `items` or `item`, and the failure is recorded
    // under it.
    auto found = find_menu_entry(table_, pair, caller.webview);
    if (auto* failure = std::get_if<std::string>(&found)) {
      args.fail(key, *failure);
      return nullptr;
    }
    return std::get<MenuNodePtr>(std::move(found));
  }

  // All or nothing: the first bad pair drops the nodes already read. An empty result is also what
  // an empty list gives, so only args.failed() tells the two apart.
  std::vector<MenuNodePtr> entries(Arguments& args, std::string_view key, const Caller& caller) {
    std::vector<MenuNodePtr> nodes;
    const json* list = args.member(key);
    if (!list) return nodes;
    if (!list->is_array()) {
      args.fail(key, "invalid type: " + describe(*list) + ", expected a sequence of [rid, kind] pairs");
      return nodes;
    }
    for (const auto& pair : *list) {
      auto node = entry(args, key, pair, caller);
      if (!node) return {};
      nodes.push_back(std::move(node));
    }
    return nodes;
  }

  // The caller's own window when none is named. The result is also empty when an earlier argument
  // has failed, so callers check args.failed() before they dereference it.
  std::optional<std::string> window_argument(Arguments& args, const Caller& caller) {
    auto label = args.optional_text("window");
    if (args.failed()) return std::nullopt;
    return label.value_or(caller.window);
  }

  // --- building

  // The resource the caller holds for `node`; made anew when the page closed the last one.
  json handed(const MenuNodePtr& node, const Caller& caller) {
    // An existing `rid` is used again, so a page that lists the same menu twice gets the same
    // numbers. add_menu_resource sets `rid`, which entry_json reads next, so the order matters.
    if (!node->rid) add_menu_resource(table_, caller.webview, node, shown_);
    return entry_json(*node);
  }

  // Counts up before use, so the first id ends in 1. A number is used up even when the page's own
  // `id` option then replaces the generated id.
  std::string next_id() { return "casement-menu-" + std::to_string(++last_id_); }

  // The node is not yet in the table and has no `rid`. It lives only by the returned pointer until
  // it is registered or put below a parent.
  MenuNodePtr node_of(MenuKind kind) {
    auto node = std::make_shared<MenuNode>();
    node->kind = kind;
    node->id = next_id();
    return node;
  }

  // Fails in two ways: a returned text for a property the kind lacks, an accelerator that does not
  // parse or an icon that cannot be had, and a failure recorded in `args` for an argument of the
  // wrong type. Callers must check both, the returned text first. The node keeps its old value in
  // either case.
  std::optional<std::string> set_property(MenuNode& node, Property p, Arguments& args,
                                          const Caller& caller) {
    const std::string_view key = info(p).key;
    if (!has(node.kind, p)) return lacks(node.kind, p);
    switch (p) {
      case Property::text:
        if (auto text = args.text(key)) node.text = std::move(*text);
        break;
      case Property::enabled:
        if (auto enabled = args.flag(key)) node.enabled = *enabled;
        break;
      case Property::checked:
        if (auto checked = args.flag(key)) node.checked = *checked;
        break;
      case Property::accelerator: {
        auto text = args.optional_text(key);
        // Has to come before the test for a missing text: otherwise an argument of the wrong type
        // would look like null and take the accelerator away.
        if (args.failed()) break;
        if (!text) {
          node.accelerator.reset();
          break;
        }
        auto parsed = parse_accelerator(*text);
        if (auto* failure = std::get_if<std::string>(&parsed)) return *failure;
        node.accelerator = std::get<backend::Accelerator>(std::move(parsed));
        break;
      }
      case Property::icon: {
        // Looked at as plain JSON first, because null means "no icon" here while args.id expects a
        // number.
        const json icon = args.value(key);
        if (icon.is_null()) {
          node.icon.reset();
          break;
        }
        const auto rid = args.id(key);
        if (!rid) break;
        auto pixels = icon_pixels(images_, *rid, caller.webview);
        if (auto* failure = std::get_if<std::string>(&pixels)) return *failure;
        // The node shares ownership of the pixels, so its icon stays valid for as long as the node
        // holds it.
        node.icon = std::get<std::shared_ptr<const RgbaImage>>(std::move(pixels));
        break;
      }
    }
    return std::nullopt;
  }

  // The options of `new`: every one given must be one the kind has.
  std::optional<std::string> apply_options(MenuNode& node, const json& options, const Caller& caller) {
    const Payload payload = options;  // Arguments borrows it
    Arguments args("new", payload);
    for (Property p : {Property::text, Property::enabled, Property::checked, Property::accelerator,
                       Property::icon}) {
      // Null counts as not given. A menu made with `text: null` is therefore accepted, while one
      // made with `text: "File"` is refused, since a menu has no text.
      if (args.value(info(p).key).is_null()) continue;
      if (auto failure = set_property(node, p, args, caller)) return failure;
      if (args.failed()) return args.failure();
    }
    // Replaces the generated id, for predefined items too. A value of the wrong type is only
    // recorded here and is reported by one of the checks below.
    if (auto id = args.optional_text("id")) node.id = std::move(*id);
    if (!args.value("items").is_null()) {
      if (!node.holds_children()) return lacks_items(node.kind);
      auto children = entries(args, "items", caller);
      if (args.failed()) return args.failure();
      // Children go in last, once all the other options have been accepted.
      if (auto failure = insert_children(node, 0, children)) return failure;
    }
    // Catches a bad `id` when no `items` were given.
    if (args.failed()) return args.failure();
    return std::nullopt;
  }

  // --- commands

  Reply make(Arguments& args, const Caller& caller) {
    const auto kind = kind_argument(args);
    const json options = args.value("options");
    if (args.failed()) return args.failure();
    if (!options.is_null() && !options.is_object())
      return invalid_args("new", "options", "invalid type: " + describe(options) + ", expected a map");

    MenuNodePtr node;
    if (*kind == MenuKind::predefined) {
      // Missing options and missing `item` both become null, so the one test for a string below
      // refuses them alike.
      const json item = options.is_object() ? options.value("item", json()) : json();
      if (!item.is_string())
        return invalid_args("new", "options", "a predefined item needs `item`, the name of one");
      node = predefined_item(item.get<std::string>(), app_name_);
      if (!node) return "unknown predefined item `" + item.get<std::string>() + "`";
      // Set before the options are applied, so that an `id` among them still wins.
      node->id = next_id();
    } else {
      node = node_of(*kind);
    }
    if (options.is_object()) {
      json rest = options;
      rest.erase("item");
      // Predefined items take this path as well: `text` can be changed on them, while an
      // accelerator is refused by has().
      if (auto failure = apply_options(*node, rest, caller)) return *failure;
    }
    // Registered only when nothing can fail any more, so a refused call leaves no resource behind
    // and the node goes with its last pointer. This also sets the `rid` in the reply.
    add_menu_resource(table_, caller.webview, node, shown_);
    return json::array({node->rid, node->id});
  }

  // Only the top menu becomes a resource here. Its submenus and items get theirs when `items`,
  // `get` or `remove_at` first hands them out. The reply is [rid, id], as for `new`, and not the
  // [rid, kind] pair of the listing commands.
  Reply create_default(Arguments&, const Caller& caller) {
    auto submenu = [&](std::string text, std::initializer_list<std::string_view> names) {
      auto node = node_of(MenuKind::submenu);
      node->text = std::move(text);
      for (std::string_view name : names) {
        auto item = predefined_item(name, app_name_);
        // The result is used without a null check, so the names below must be ones predefined_item
        // knows.
        item->id = next_id();
        node->children.push_back(std::move(item));
      }
      return node;
    };
    // Takes its id before the submenus do. With a fresh counter the menu gets number 1, "File" 2,
    // its three items 3 to 5 and "Edit" 6; the whole tree uses 23 numbers.
    auto menu = node_of(MenuKind::menu);
    menu->children = {
        submenu("File", {"close_window", "separator", "quit"}),
        submenu("Edit", {"undo", "redo", "separator", "cut", "copy", "paste", "separator", "select_all"}),
        submenu("View", {"fullscreen"}),
        submenu("Window", {"minimize", "maximize", "separator", "close_window"}),
        submenu("Help", {"about"}),
    };
    add_menu_resource(table_, caller.webview, menu, shown_);
    return json::array({menu->rid, menu->id});
  }

  // Shared by `append`, `prepend` and `insert`. No position means the end: with three children,
  // `append` inserts at 3 and `prepend` at 0. `shown_` hears of the change only after the
  // insertion has succeeded.
  Reply put(Arguments& args, const Caller& caller, std::optional<std::size_t> position) {
    auto menu = target(args, caller);
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    auto children = entries(args, "items", caller);
    if (args.failed()) return args.failure();
    if (auto failure = insert_children(*menu, position.value_or(menu->children.size()), children))
      return *failure;
    shown_->changed(*menu);
    return json(nullptr);
  }
  Reply append(Arguments& args, const Caller& caller) { return put(args, caller, std::nullopt); }
  Reply prepend(Arguments& args, const Caller& caller) { return put(args, caller, 0); }
  Reply insert(Arguments& args, const Caller& caller) {
    // Read and checked here, so put() gets a plain number and needs no failure path for it.
    const auto position = args.id("position");
    if (args.failed()) return args.failure();
    return put(args, caller, *position);
  }

  Reply remove(Arguments& args, const Caller& caller) {
    auto menu = target(args, caller);
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    const json* pair = args.member("item");
    if (!pair) return args.failure();
    auto item = entry(args, "item", *pair, caller);
    if (args.failed()) return args.failure();
    // Compares pointers, so the very same node must be there; an equal id or text does not count.
    // Only direct children are searched: an item inside a submenu has to be removed from that
    // submenu.
    const auto found = std::find(menu->children.begin(), menu->children.end(), item);
    if (found == menu->children.end()) return std::string("the item is not in this menu");
    menu->children.erase(found);
    shown_->changed(*menu);
    return json(nullptr);
  }

  Reply remove_at(Arguments& args, const Caller& caller) {
    auto menu = target(args, caller);
    const auto position = args.id("position");
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    // A position past the end is no failure: with three children, 2 removes the last one and 3
    // replies null and changes nothing.
    if (*position >= menu->children.size()) return json(nullptr);
    const auto at = menu->children.begin() + *position;
    // Keeps the node alive over the erase. The parent may be its last owner when the page has
    // closed its resource, and handed() still needs it.
    MenuNodePtr removed = *at;
    menu->children.erase(at);
    shown_->changed(*menu);
    return handed(removed, caller);
  }

  Reply items(Arguments& args, const Caller& caller) {
    auto menu = target(args, caller);
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    json list = json::array();
    // Listing can add to the table: a child without a resource gets one here, held by the calling
    // web view. Deeper levels are not listed.
    for (const auto& child : menu->children) list.push_back(handed(child, caller));
    return list;
  }

  Reply get(Arguments& args, const Caller& caller) {
    auto menu = target(args, caller);
    const auto id = args.text("id");
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    // Unlike `items` and `remove`, this looks through all levels below the menu. No match gives
    // null and not a failure.
    auto found = find_by_id(*menu, *id);
    if (!found) return json(nullptr);
    return handed(found, caller);
  }

  Reply popup(Arguments& args, const Caller& caller) {
    auto menu = target(args, caller);
    auto window = window_argument(args, caller);
    const json at = args.value("at");
    if (args.failed()) return args.failure();
    if (!menu->holds_children()) return lacks_items(menu->kind);
    // Stays empty when the page gives no position, and is passed on that way.
    std::optional<backend::Point> point;
    if (!at.is_null()) {
      // The order matters: reading a missing key from a const JSON object is undefined behaviour,
      // so contains() must come before at["x"] and at["y"].
      const bool numbers = at.is_object() && at.contains("x") && at.contains("y") &&
                           at["x"].is_number() && at["y"].is_number();
      if (!numbers)
        return invalid_args("popup", "at", "invalid type: " + describe(at) + ", expected {x, y}");
      // Pages may give fractions. lround takes halves away from zero: 10.5 becomes 11 and -10.5
      // becomes -11.
      point = backend::Point{static_cast<int>(std::lround(at["x"].get<double>())),
                             static_cast<int>(std::lround(at["y"].get<double>()))};
    }
    if (auto failure = shown_->popup(*window, menu, point, caller.webview)) return *failure;
    return json(nullptr);
  }

  // A null or missing `rid` passes an empty pointer to show(), which stands for no menu. The call
  // names no kind, so the lookup is always for a plain menu.
  Reply set_as_window_menu(Arguments& args, const Caller& caller) {
    auto window = window_argument(args, caller);
    const json rid = args.value("rid");
    if (args.failed()) return args.failure();
    MenuNodePtr menu;
    if (!rid.is_null()) {
      const auto id = args.id("rid");
      if (!id) return args.failure();
      auto found = find_menu_node(table_, *id, caller.webview, MenuKind::menu);
      if (auto* failure = std::get_if<std::string>(&found)) return *failure;
      menu = std::get<MenuNodePtr>(std::move(found));
    }
    auto previous = shown_->show(*window, std::move(menu), caller.webview);
    if (auto* failure = std::get_if<std::string>(&previous)) return *failure;
    const auto& before = std::get<MenuNodePtr>(previous);
    // The menu shown before, or null when there was none or its resource has been closed. No new
    // resource is made for it, unlike in handed().
    return before && before->rid ? json(before->rid) : json(nullptr);
  }

  Reply property(Arguments& args, const Caller& caller, Property p) {
    auto node = target(args, caller);
    if (args.failed()) return args.failure();
    if (!has(node->kind, p)) return lacks(node->kind, p);
    switch (p) {
      case Property::text: return json(node->text);
      case Property::enabled: return json(node->enabled);
      case Property::checked: return json(node->checked);
      // Accelerators and icons can be set but not read: no command in the table asks for them
      // here.
      default: return json(nullptr);
    }
  }
  Reply set(Arguments& args, const Caller& caller, Property p) {
    auto node = target(args, caller);
    if (args.failed()) return args.failure();
    // Null takes an accelerator or an icon away; the member itself must be there.
    if ((p == Property::accelerator || p == Property::icon) && !args.member(info(p).key))
      return args.failure();
    // Both kinds of failure are ruled out before `shown_` is told, so menus on display are
    // refreshed only for a node that took its new value.
    if (auto failure = set_property(*node, p, args, caller)) return *failure;
    if (args.failed()) return args.failure();
    shown_->changed(*node);
    return json(nullptr);
  }
  Reply text(Arguments& a, const Caller& c) { return property(a, c, Property::text); }
  Reply set_text(Arguments& a, const Caller& c) { return set(a, c, Property::text); }
  Reply is_enabled(Arguments& a, const Caller& c) { return property(a, c, Property::enabled); }
  Reply set_enabled(Arguments& a, const Caller& c) { return set(a, c, Property::enabled); }
  Reply is_checked(Arguments& a, const Caller& c) { return property(a, c, Property::checked); }
  Reply set_checked(Arguments& a, const Caller& c) { return set(a, c, Property::checked); }
  Reply set_accelerator(Arguments& a, const Caller& c) { return set(a, c, Property::accelerator); }
  Reply set_icon(Arguments& a, const Caller& c) { return set(a, c, Property::icon); }

  // Answers without reading any argument, so even a malformed call gets this reply.
  Reply not_here(Arguments&, const Caller&) { return not_supported(); }

  // Borrowed: the table must outlive the group.
  ResourceTable& table_;
  // Shared with the menu resources too, as add_menu_resource is given it for each one.
  std::shared_ptr<ShownMenus> shown_;
  std::string app_name_;
  ImagePixels images_;
  // Never set back, so a generated number does not come twice from one group.
  std::uint64_t last_id_ = 0;
};

}  // namespace

// `resources` is kept by reference and must outlive the returned plugin; the other arguments are
// moved in.
std::unique_ptr<Plugin> menu_group(std::shared_ptr<ShownMenus> shown, ResourceTable& resources,
                                   std::string app_name, ImagePixels images) {
  return std::make_unique<MenuGroup>(std::move(shown), resources, std::move(app_name), std::move(images));
}

}  // namespace casement
