/*
 * Exports a menu over D-Bus for a tray icon, from snapshots that the core hands to show(). Each
 * snapshot is flattened into items_, whose entries point into view_ and whose children are places,
 * that is, indexes into items_. Clients know entries by numeric id: on_call turns an id into a
 * place, and layout() and properties() build the reply from it. A click travels back through
 * clicked() to the activated_ callback, which may call show() again, so no place or entry pointer
 * may be used after that.
 */
#include "dbus_menu.hpp"

#include "gobject_ptr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace casement::gtk {
namespace {

using backend::MenuAction;
using backend::MenuEntry;

// GDBus checks incoming arguments against these signatures before it calls on_call, so the format
// strings there must match the types declared here. A method added here needs a branch in on_call,
// and a readable property one in on_get.
constexpr char interface_xml[] = R"XML(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)XML";

constexpr char interface_name[] = "com.canonical.dbusmenu";

// The icon as PNG bytes; none when GdkPixbuf cannot write it.
std::vector<std::uint8_t> png_bytes(const RgbaImage& icon) {
  // g_bytes_new copies the pixels, and the pixbuf takes its own reference to the copy, so ours can
  // be dropped right after.
  GBytes* pixels = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  // Four bytes a pixel with no padding between rows: an icon 32 pixels wide has rows of 128 bytes.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
      pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  g_bytes_unref(pixels);
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr)) return {};
  // Copied out because the buffer is GLib's and has to go back through g_free.
  std::vector<std::uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  return png;
}

// The key combination as dbusmenu lists it: the modifiers, then the key.
GVariant* shortcut(const backend::Accelerator& accelerator) {
  // The value is a list of key presses, each a list of key names, hence the nested builders. This
  // code gives one press: Control and Shift with a key become [["Control", "Shift", key]].
  GVariantBuilder keys;
  g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
  if (accelerator.control) g_variant_builder_add(&keys, "s", "Control");
  if (accelerator.alt) g_variant_builder_add(&keys, "s", "Alt");
  if (accelerator.shift) g_variant_builder_add(&keys, "s", "Shift");
  if (accelerator.super) g_variant_builder_add(&keys, "s", "Super");
  g_variant_builder_add(&keys, "s", std::string(backend::key_name(accelerator.key)).c_str());
  GVariantBuilder presses;
  g_variant_builder_init(&presses, G_VARIANT_TYPE("aas"));
  g_variant_builder_add_value(&presses, g_variant_builder_end(&keys));
  return g_variant_builder_end(&presses);
}

// Takes an array of type "as". The "&s" format only borrows each string from it, so they are
// copied and the caller may release the array afterwards.
std::vector<std::string> strings(GVariant* array) {
  std::vector<std::string> out;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const gchar* text = nullptr;
  while (g_variant_iter_next(&iter, "&s", &text)) out.emplace_back(text);
  return out;
}

}  // namespace

// A single underscore in a dbusmenu label marks the access key, so a literal one is doubled:
// "save_as" becomes "save__as".
std::string dbusmenu_label(const std::string& text) {
  std::string label;
  label.reserve(text.size());
  for (char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

// Returns the exported menu, or the error text when the path cannot be registered. D-Bus calls get
// the object's bare address as their user data, so it lives on the heap and must not move.
std::variant<std::unique_ptr<DBusMenu>, std::string> DBusMenu::export_at(GDBusConnection* connection,
                                                                        const char* path,
                                                                        std::function<void()> quit) {
  std::unique_ptr<DBusMenu> menu(new DBusMenu(connection, path, std::move(quit)));
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
  static constexpr GDBusInterfaceVTable vtable{&DBusMenu::on_call, &DBusMenu::on_get, nullptr, {}};
  GError* error = nullptr;
  menu->registration_ = g_dbus_connection_register_object(connection, path, node->interfaces[0],
                                                          &vtable, menu.get(), nullptr, &error);
  // The registration holds its own reference to the interface description, so the node can go
  // whether or not registering succeeded.
  g_dbus_node_info_unref(node);
  if (!menu->registration_) {
    // Takes over the error so that it is freed on return, after its message has been copied into
    // the text.
    GErrorPtr owned(error);
    return "cannot export the tray icon's menu: " + std::string(error->message);
  }
  return menu;
}

// Ends the registration along with the object, since GDBus would otherwise go on calling with a
// dangling pointer. The id is 0 after a failed export, and then there is nothing to remove.
DBusMenu::~DBusMenu() {
  if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
}

// Appends the entries and their submenus to items_ in depth-first order, under the item at
// `parent`. `before` holds the ids of the last snapshot, so an entry that is still there keeps its
// number and a client's reference to it still holds.
void DBusMenu::index(const std::vector<MenuEntry>& entries, std::size_t parent,
                     const std::unordered_map<std::string, std::int32_t>& before) {
  for (const auto& entry : entries) {
    const std::size_t place = items_.size();
    // The parent is looked up by index each time because push_back may move the items. `place` is
    // noted before the item exists, so nothing else may be appended until the push below.
    items_[parent].children.push_back(place);
    // An entry that sits twice, or has no id of its own, takes a new number for each place.
    const auto kept = entry.id.empty() || ids_.contains(entry.id) ? before.end() : before.find(entry.id);
    // If "open" had the id 4 in the last snapshot, its first place takes 4 again and a second
    // "open" draws from next_id_. The counter wraps to 1, not 0, which is the root's id.
    std::int32_t id = 0;
    if (kept != before.end()) {
      id = kept->second;
    } else {
      id = next_id_;
      next_id_ = next_id_ == INT32_MAX ? 1 : next_id_ + 1;
    }
    // Only the first place of a repeated id is remembered, since emplace leaves an existing key
    // alone.
    if (!entry.id.empty()) ids_.emplace(entry.id, id);
    items_.push_back(
        Item{&entry, id, {}, entry.icon ? png_bytes(*entry.icon) : std::vector<std::uint8_t>{}});
    // Comes after the push because the children attach themselves to items_[place].
    if (entry.kind == MenuEntry::Kind::submenu) index(entry.children, place, before);
  }
}

// The place found holds only until the next show(), which rebuilds items_.
std::optional<std::size_t> DBusMenu::place_of(std::int32_t id) const {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [id](const Item& item) { return item.id == id; });
  if (found == items_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - items_.begin());
}

void DBusMenu::show(std::optional<backend::MenuView> menu, backend::MenuActivated activated) {
  // Empties ids_ while keeping the old numbers: index() takes an id found in ids_ for a repeat
  // within the new snapshot, so leftovers would make each old entry look like one.
  const auto before = std::exchange(ids_, {});
  // Must be in place before index() runs, as the items point into view_.entries. Without a menu
  // the view is empty and only the root remains.
  view_ = menu ? std::move(*menu) : backend::MenuView{};
  activated_ = std::move(activated);
  // Place 0 is the root. It has no entry, which is how properties() and clicked() recognise it.
  items_.assign(1, Item{});
  index(view_.entries, 0, before);
  // Raised before the signal, so that the signal and the GetLayout reply that follows carry the
  // new number. Parent 0 tells clients that the whole tree changed.
  ++revision_;
  g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), interface_name, "LayoutUpdated",
                                g_variant_new("(ui)", revision_, 0), nullptr);
}

// Builds the property map of one item, limited to `names`; an empty list asks for all. Properties
// that do not apply are left out instead of being sent with a neutral value.
GVariant* DBusMenu::properties(std::size_t place, const std::vector<std::string>& names) const {
  const auto wanted = [&](std::string_view name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
  };
  GVariantBuilder out;
  g_variant_builder_init(&out, G_VARIANT_TYPE("a{sv}"));
  // `make` is a function so that a value is built only when it is wanted. An unused floating
  // GVariant would leak, and the icon's bytes would be copied for nothing.
  const auto add = [&](const char* name, auto make) {
    if (wanted(name)) g_variant_builder_add(&out, "{sv}", name, make());
  };
  const Item& item = items_[place];
  const MenuEntry* entry = item.entry;
  if (!entry) {
    add("children-display", [] { return g_variant_new_string("submenu"); });
    return g_variant_builder_end(&out);
  }
  if (entry->kind == MenuEntry::Kind::separator) {
    add("type", [] { return g_variant_new_string("separator"); });
    return g_variant_builder_end(&out);
  }
  add("label", [&] { return g_variant_new_string(dbusmenu_label(entry->text).c_str()); });
  add("enabled", [&] { return g_variant_new_boolean(entry->enabled); });
  if (entry->kind == MenuEntry::Kind::check) {
    add("toggle-type", [] { return g_variant_new_string("checkmark"); });
    add("toggle-state", [&] { return g_variant_new_int32(entry->checked ? 1 : 0); });
  }
  if (entry->kind == MenuEntry::Kind::submenu)
    add("children-display", [] { return g_variant_new_string("submenu"); });
  if (entry->accelerator) add("shortcut", [&] { return shortcut(*entry->accelerator); });
  if (!item.png.empty())
    add("icon-data", [&] {
      // The bytes are copied into the variant, so the reply does not depend on items_ staying as
      // it is.
      return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, item.png.data(), item.png.size(), 1);
    });
  return g_variant_builder_end(&out);
}

// Builds an item and its descendants. Depth 0 gives the item alone, 1 adds its children, whose own
// lists are then empty, and a negative depth is passed down unchanged and so covers the whole
// tree.
GVariant* DBusMenu::layout(std::size_t place, int depth, const std::vector<std::string>& names) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (depth != 0)
    for (std::size_t child : items_[place].children)
      g_variant_builder_add(&children, "v", layout(child, depth < 0 ? depth : depth - 1, names));
  // The "@" formats take over the floating references of the finished parts, so nothing needs
  // releasing here.
  return g_variant_new("(i@a{sv}@av)", items_[place].id, properties(place, names),
                       g_variant_builder_end(&children));
}

// Runs what the entry stands for. Clients can send a click for whatever id they like, so the root,
// disabled entries, submenus and separators are turned away here.
void DBusMenu::clicked(std::size_t place) {
  const MenuEntry* entry = items_[place].entry;
  if (!entry || !entry->enabled || entry->kind == MenuEntry::Kind::submenu ||
      entry->kind == MenuEntry::Kind::separator)
    return;
  // Without a window, only what needs none: the others are the window menu's.
  switch (entry->action) {
    // Only this case goes on to the core's callback below; the others finish inside the switch.
    case MenuAction::none: break;
    case MenuAction::quit:
      if (quit_) quit_();
      return;
    case MenuAction::about:
      gtk_show_about_dialog(nullptr, "program-name", g_get_application_name(), nullptr);
      return;
    default: return;
  }
  if (!activated_) return;
  // Copies: the core may hand a new snapshot at once, which replaces both.
  const auto activated = activated_;
  const std::string chosen = entry->id;
  activated(chosen);
}

// Serves the D-Bus methods; `self` is the menu given at registration. Each path must answer the
// invocation exactly once, since answering also gives it up.
void DBusMenu::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto& menu = *static_cast<DBusMenu*>(self);
  const std::string_view name = method;
  const auto unknown_id = [&](std::int32_t id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu entry has the id %d", id);
  };
  if (name == "GetLayout") {
    gint32 parent = 0, depth = -1;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    const auto wanted = strings(names);
    g_variant_unref(names);
    const auto place = menu.place_of(parent);
    if (!place) return unknown_id(parent);
    // The revision goes out with the layout, so a client can match it with the LayoutUpdated
    // signals it has seen.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", menu.revision_, menu.layout(*place, depth, wanted)));
  } else if (name == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    const auto wanted = strings(names);
    std::vector<std::int32_t> asked;
    GVariantIter iter;
    g_variant_iter_init(&iter, ids);
    gint32 id = 0;
    while (g_variant_iter_next(&iter, "i", &id)) asked.push_back(id);
    g_variant_unref(ids);
    g_variant_unref(names);
    // No ids asks for every entry.
    if (asked.empty())
      for (const auto& item : menu.items_) asked.push_back(item.id);
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    // Ids that are not in the current snapshot are left out of the reply instead of failing the
    // whole call.
    for (std::int32_t each : asked)
      if (const auto place = menu.place_of(each))
        g_variant_builder_add(&out, "(i@a{sv})", each, menu.properties(*place, wanted));
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    const auto place = menu.place_of(id);
    if (!place) return unknown_id(id);
    // properties() returns a floating reference, which is sunk here so that it can be released.
    // The lookup returns a reference of its own, so `found` outlives `all`.
    GVariant* all = g_variant_ref_sink(menu.properties(*place, {property}));
    GVariant* found = g_variant_lookup_value(all, property, nullptr);
    g_variant_unref(all);
    // Covers names that do not exist as well as ones that do not apply, such as "toggle-state" on
    // an entry without a check mark.
    if (!found)
      return g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                   "menu entry %d has no property %s", id, property);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", found));
    g_variant_unref(found);
  } else if (name == "Event") {
    gint32 id = 0;
    const gchar* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    // Worked out before the reply because `event` is borrowed from the parameters, which may go
    // away with the invocation. Other events on a known id are acknowledged and otherwise ignored.
    const bool click = std::string_view(event) == "clicked";
    const auto place = menu.place_of(id);
    if (!place) return unknown_id(id);
    // Answered first: what the click does may replace the menu.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (click) menu.clicked(*place);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    // Places are collected first and acted on after the reply, so the loop never runs menu actions
    // while the event data is still in use.
    std::vector<std::size_t> clicks;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      const auto place = menu.place_of(id);
      // An unknown id is reported in idErrors and does not stop the other events.
      if (!place) g_variant_builder_add(&errors, "i", id);
      else if (std::string_view(event) == "clicked") clicks.push_back(*place);
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    // Only the first click counts: it may hand a new snapshot, in which the places differ.
    if (!clicks.empty()) menu.clicked(clicks.front());
  } else if (name == "AboutToShow") {
    // No update is needed on opening, because show() has already announced each new snapshot with
    // LayoutUpdated.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    const auto none = [] { return g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0); };
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", none(), none()));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
  }
}

// The answers are fixed apart from TextDirection, which is read from GTK at each request.
// IconThemePath is empty because icons travel as PNG bytes in "icon-data", not as theme names.
GVariant* DBusMenu::on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* property, GError** error, gpointer) {
  const std::string_view name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection")
    return g_variant_new_string(gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL ? "rtl" : "ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  // GDBus expects an error to be set whenever the getter returns null.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", property);
  return nullptr;
}

}  // namespace casement::gtk
