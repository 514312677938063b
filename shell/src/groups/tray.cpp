// The "tray" group: icons in the desktop's status area as resources of the calling web view. A
// press on an icon reaches that web view's `tray` listeners, a click in its menu the `menu`
// listeners, as a menu bar's does. The README lists the commands and their arguments.
#include "groups.hpp"

#include "command_table.hpp"
#include "menu/resources.hpp"
#include "menu/shown_menus.hpp"
#include "tray/tray_resource.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <filesystem>

namespace casement {
namespace {

using nlohmann::json;

// A directory for files the icon needs. This platform's icons travel as pixels over D-Bus and
// need none, so the path is checked and nothing is written there.
std::optional<std::string> temp_dir_refusal(const std::string& text) {
  // Going through u8string makes the path read the bytes as UTF-8, whatever the narrow encoding in
  // use.
  const std::filesystem::path path(std::u8string(text.begin(), text.end()));
  // `/tmp/icons` passes, while `tmp/icons` and an empty text are not absolute and are refused. A
  // NUL byte is looked for separately, since a path can hold one and still count as absolute.
  if (text.find('\0') != std::string::npos || !path.is_absolute())
    return "temp dir path must be absolute: " + text;
  return std::nullopt;
}

// Commands on an existing icon look it up by `rid` with target(), under the calling web view, and
// then change it through the resource. Helpers report trouble in two ways: as a failure kept in
// `args`, or as the text alternative of a variant. Each command has to test the one its helper
// uses before it touches the result.
class TrayGroup final : public Plugin {
public:
  TrayGroup(backend::Backend& backend, const WindowRegistry& windows, EventListeners& events,
            ResourceTable& table, std::shared_ptr<ShownMenus> shown, ImagePixels images)
      : backend_(backend), windows_(windows), events_(events), table_(table), shown_(std::move(shown)),
        images_(std::move(images)) {}

  std::string_view name() const override { return "tray"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<TrayGroup>>({
        {"new", &TrayGroup::make},
        {"get_by_id", &TrayGroup::get_by_id},
        {"remove_by_id", &TrayGroup::remove_by_id},
        {"set_icon", &TrayGroup::set_icon},
        {"set_menu", &TrayGroup::set_menu},
        {"set_tooltip", &TrayGroup::set_tooltip},
        {"set_title", &TrayGroup::set_title},
        {"set_visible", &TrayGroup::set_visible},
        {"set_temp_dir_path", &TrayGroup::set_temp_dir_path},
        {"set_icon_as_template", &TrayGroup::not_here},
        {"set_show_menu_on_left_click", &TrayGroup::set_show_menu_on_left_click},
    });
    return run_command(*this, commands, call);
  }

private:
  // --- reading what a call names

  // The caller's tray icon `rid` names.
  TrayIconResource* target(Arguments& args, const Caller& caller) {
    // Callers test `args.failed()` and not the pointer, so a null return must leave a failure in
    // `args`. A missing resource is therefore recorded here under `rid`.
    const auto rid = args.id("rid");
    if (!rid) return nullptr;
    auto found = table_.find<TrayIconResource>(*rid, caller.webview);
    if (auto* failure = std::get_if<std::string>(&found)) {
      args.fail("rid", *failure);
      return nullptr;
    }
    return std::get<TrayIconResource*>(found);
  }

  // An icon from the caller's image `key` names; null takes the icon away.
  std::variant<std::shared_ptr<const RgbaImage>, std::string> icon(Arguments& args, std::string_view key,
                                                                   const Caller& caller) {
    // Null is a valid request and must be answered before id() would read the value as a resource
    // id.
    if (args.value(key).is_null()) return nullptr;
    const auto rid = args.id(key);
    if (!rid) return args.failure();
    return icon_pixels(images_, *rid, caller.webview);
  }

  // The menu or submenu a `[rid, kind]` pair names; null takes the menu away.
  std::variant<MenuNodePtr, std::string> menu(Arguments& args, std::string_view key, const Caller& caller) {
    const json pair = args.value(key);
    if (pair.is_null()) return nullptr;
    auto found = find_menu_entry(table_, pair, caller.webview);
    if (auto* failure = std::get_if<std::string>(&found)) {
      args.fail(key, *failure);
      return args.failure();
    }
    auto node = std::get<MenuNodePtr>(std::move(found));
    // Unlike a failed lookup, this refusal is not recorded in `args`, so callers must inspect the
    // returned variant; `args.failed()` alone would miss it.
    if (!node->holds_children())
      return with_article(resource_kind_name(node->kind)) +
             " cannot be a tray icon's menu; use a menu or a submenu";
    return node;
  }

  // The search covers the given caller's icons only, so two web views may each have an icon under
  // the same id.
  std::optional<ResourceId> find_id(std::string_view id, const Caller& caller) const {
    return table_.find_first<TrayIconResource>(caller.webview,
                                               [&](const TrayIconResource& icon) { return icon.id() == id; });
  }

  // Counts up until the caller has no icon under the id. The first try is `casement-tray-1`; if
  // the page has already given that name to an icon itself, the result is `casement-tray-2`. One
  // counter serves all web views and is not set back when an icon is removed.
  std::string next_id(const Caller& caller) {
    std::string id;
    do id = "casement-tray-" + std::to_string(++last_id_);
    while (find_id(id, caller));
    return id;
  }

  // --- commands

  Reply make(Arguments& args, const Caller& caller) {
    const json options = args.value("options");
    // Null stands for no options at all; anything else that is not an object is refused before the
    // members are read.
    if (!options.is_null() && !options.is_object())
      return invalid_args("new", "options", "invalid type: " + describe(options) + ", expected a map");
    // A null becomes an empty object, so the reads below need no second path. `payload` has to
    // stay declared before `given` and live as long.
    const Payload payload = options.is_null() ? json::object() : options;  // Arguments borrows it
    Arguments given("new", payload);

    backend::TrayIconSettings settings;
    auto id = given.optional_text("id");
    settings.tooltip = given.optional_text("tooltip");
    settings.title = given.optional_text("title");
    // The flag is read only when a value is there; otherwise the default in TrayIconSettings
    // stands.
    if (!given.value("menuOnLeftClick").is_null())
      if (auto on_left = given.flag("menuOnLeftClick")) settings.menu_on_left_click = *on_left;
    std::optional<bool> as_template;
    if (!given.value("iconAsTemplate").is_null()) as_template = given.flag("iconAsTemplate");
    auto temp_dir = given.optional_text("tempDirPath");
    // The reads above are gathered under this one check. Nothing has been created yet, so a bad
    // option leaves no trace.
    if (given.failed()) return given.failure();
    // Only an explicit true is refused. False or null asks for an ordinary icon, which is what
    // gets made.
    if (as_template.value_or(false)) return not_supported();
    if (temp_dir)
      if (auto refusal = temp_dir_refusal(*temp_dir)) return *refusal;

    // Icon and menu are both resolved before the tray icon is created, so a wrong resource id
    // fails the command without an icon having appeared.
    auto pixels = icon(given, "icon", caller);
    if (auto* failure = std::get_if<std::string>(&pixels)) return *failure;
    settings.icon = std::get<std::shared_ptr<const RgbaImage>>(std::move(pixels));
    auto shown_menu = menu(given, "menu", caller);
    if (auto* failure = std::get_if<std::string>(&shown_menu)) return *failure;

    // An id chosen by the page must be new among its own icons; the command refuses a duplicate
    // and does not replace the older icon.
    if (id && find_id(*id, caller)) return "a tray icon with the id `" + *id + "` already exists";
    settings.id = id ? std::move(*id) : next_id(caller);
    // `shown_` is passed without a move because the group needs it again for the next icon.
    auto made = TrayIconResource::create(backend_, windows_, events_, shown_, caller.webview, std::move(settings));
    if (auto* failure = std::get_if<std::string>(&made)) return std::move(*failure);
    auto resource = std::get<std::unique_ptr<TrayIconResource>>(std::move(made));
    // Taken before the unique_ptr is moved away: the move hands over ownership but leaves the
    // object where it is, so the reference still serves for the menu and the id.
    TrayIconResource& added = *resource;
    const ResourceId rid = add_tray_icon(table_, std::move(resource));
    // A null node means no menu was asked for, and a new icon needs no call to take one away.
    if (auto& node = std::get<MenuNodePtr>(shown_menu)) added.show_menu(std::move(node));
    // The id goes back with the rid because the page does not know it when next_id() made it up.
    return json::array({rid, added.id()});
  }

  Reply get_by_id(Arguments& args, const Caller& caller) {
    const auto id = args.text("id");
    if (args.failed()) return args.failure();
    // An unknown id is an ordinary answer here, null, and not an error.
    const auto rid = find_id(*id, caller);
    return rid ? json(*rid) : json(nullptr);
  }

  // An id the caller has no icon under is already removed: null as well.
  Reply remove_by_id(Arguments& args, const Caller& caller) {
    const auto id = args.text("id");
    if (args.failed()) return args.failure();
    if (const auto rid = find_id(*id, caller)) table_.close(*rid, caller.webview);
    return json(nullptr);
  }

  Reply set_icon(Arguments& args, const Caller& caller) {
    auto* tray = target(args, caller);
    // A missing `icon` is an error, while a null one takes the icon away, so presence is tested
    // apart from the value. Past this line `tray` is not null.
    if (args.failed() || !args.member("icon")) return args.failure();
    auto pixels = icon(args, "icon", caller);
    if (auto* failure = std::get_if<std::string>(&pixels)) return *failure;
    tray->icon().set_icon(std::get<std::shared_ptr<const RgbaImage>>(std::move(pixels)));
    return json(nullptr);
  }

  Reply set_menu(Arguments& args, const Caller& caller) {
    auto* tray = target(args, caller);
    if (args.failed() || !args.member("menu")) return args.failure();
    auto node = menu(args, "menu", caller);
    if (auto* failure = std::get_if<std::string>(&node)) return *failure;
    // A null node is passed on too, unlike in make(): here there may be a menu to take away.
    tray->show_menu(std::get<MenuNodePtr>(std::move(node)));
    return json(nullptr);
  }

  // A text member that must be there; null takes the text away.
  Reply set_text(Arguments& args, const Caller& caller, std::string_view key,
                 void (backend::TrayIcon::*set)(std::optional<std::string>)) {
    // The tooltip and title commands differ only in the member name and the setter, which they
    // hand in as a pointer to member.
    auto* tray = target(args, caller);
    if (args.failed() || !args.member(key)) return args.failure();
    auto text = args.optional_text(key);
    // Tested a second time because the text may be of the wrong type, which would otherwise look
    // like a null and clear the text.
    if (args.failed()) return args.failure();
    (tray->icon().*set)(std::move(text));
    return json(nullptr);
  }
  Reply set_tooltip(Arguments& a, const Caller& c) {
    return set_text(a, c, "tooltip", &backend::TrayIcon::set_tooltip);
  }
  Reply set_title(Arguments& a, const Caller& c) {
    return set_text(a, c, "title", &backend::TrayIcon::set_title);
  }

  // Shared by the yes/no settings. Null has no special meaning here, in contrast to set_text().
  Reply set_flag(Arguments& args, const Caller& caller, std::string_view key,
                 void (backend::TrayIcon::*set)(bool)) {
    auto* tray = target(args, caller);
    const auto on = args.flag(key);
    // One check covers both reads above; `tray` and `on` may be dereferenced only after it.
    if (args.failed()) return args.failure();
    (tray->icon().*set)(*on);
    return json(nullptr);
  }
  Reply set_visible(Arguments& a, const Caller& c) {
    return set_flag(a, c, "visible", &backend::TrayIcon::set_visible);
  }
  // The argument is called `onLeft` here, but `menuOnLeftClick` among the options of `new`.
  Reply set_show_menu_on_left_click(Arguments& a, const Caller& c) {
    return set_flag(a, c, "onLeft", &backend::TrayIcon::set_menu_on_left_click);
  }

  Reply set_temp_dir_path(Arguments& args, const Caller& caller) {
    target(args, caller);  // the caller's icon, although it keeps nothing of the path
    if (args.failed() || !args.member("path")) return args.failure();
    const auto path = args.optional_text("path");
    if (args.failed()) return args.failure();
    // A null path is accepted with nothing to check.
    if (path)
      if (auto refusal = temp_dir_refusal(*path)) return *refusal;
    return json(nullptr);
  }

  // Template icons are the menu bar's of another platform.
  Reply not_here(Arguments&, const Caller&) { return not_supported(); }

  backend::Backend& backend_;
  const WindowRegistry& windows_;
  EventListeners& events_;
  ResourceTable& table_;
  // Shared with every icon this group creates.
  std::shared_ptr<ShownMenus> shown_;
  ImagePixels images_;
  std::uint64_t last_id_ = 0;
};

}  // namespace

// The group keeps plain references to the backend, windows, events and resources, so these must
// outlive the returned plugin; `shown` and `images` are moved into it.
std::unique_ptr<Plugin> tray_group(backend::Backend& backend, const WindowRegistry& windows,
                                   EventListeners& events, ResourceTable& resources,
                                   std::shared_ptr<ShownMenus> shown, ImagePixels images) {
  return std::make_unique<TrayGroup>(backend, windows, events, resources, std::move(shown),
                                     std::move(images));
}

}  // namespace casement
