#pragma once
// A tray icon's menu as the desktop reads it: the core's snapshot exported on D-Bus under the
// com.canonical.dbusmenu interface, which the desktop's status area draws itself.

#include "backend/backend.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace casement::gtk {

class DBusMenu {
public:
  // Exports an empty menu at `path` on `connection`, which must outlive it; `quit` is what a
  // Quit entry does. The failure when the path cannot be exported.
  static std::variant<std::unique_ptr<DBusMenu>, std::string> export_at(GDBusConnection* connection,
                                                                       const char* path,
                                                                       std::function<void()> quit);
  // Unexports it: no call reaches it afterwards.
  ~DBusMenu();
  DBusMenu(const DBusMenu&) = delete;
  DBusMenu& operator=(const DBusMenu&) = delete;

  // Replaces the entries, and tells the desktop to read them again.
  void show(std::optional<backend::MenuView> menu, backend::MenuActivated activated);
  bool empty() const { return view_.entries.empty(); }

private:
  // One entry at its place in the snapshot's preorder (0 is the root).
  struct Item {
    const backend::MenuEntry* entry = nullptr;  // null for the root
    std::int32_t id = 0;                        // its dbusmenu id
    std::vector<std::size_t> children;          // places
    std::vector<std::uint8_t> png;  // the icon, as dbusmenu carries it
  };

  DBusMenu(GDBusConnection* connection, std::string path, std::function<void()> quit)
      : connection_(connection), path_(std::move(path)), quit_(std::move(quit)) {}
  static void on_call(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self);
  static GVariant* on_get(GDBusConnection*, const gchar* sender, const gchar* path,
                          const gchar* interface, const gchar* property, GError** error, gpointer self);

  void index(const std::vector<backend::MenuEntry>& entries, std::size_t parent,
             const std::unordered_map<std::string, std::int32_t>& before);
  // The place of the item with a dbusmenu id; none for an id the snapshot has not.
  std::optional<std::size_t> place_of(std::int32_t id) const;
  // The item's properties; only `names` unless it is empty.
  GVariant* properties(std::size_t place, const std::vector<std::string>& names) const;
  // The item and its children `depth` levels down (all of them when negative).
  GVariant* layout(std::size_t place, int depth, const std::vector<std::string>& names) const;
  // A "clicked" event on the item.
  void clicked(std::size_t place);

  GDBusConnection* connection_;  // borrowed
  std::string path_;
  std::function<void()> quit_;
  guint registration_ = 0;
  backend::MenuView view_;
  backend::MenuActivated activated_;
  std::vector<Item> items_{Item{}};
  // The snapshot's dbusmenu ids by entry id. An entry keeps its number while it stays in the menu
  // and a number is never given to another, so an event the desktop sends against an older layout
  // reaches the entry it named, or none, never whichever entry now stands in its place.
  std::unordered_map<std::string, std::int32_t> ids_;
  std::int32_t next_id_ = 1;
  std::uint32_t revision_ = 0;
};

// A menu entry's text as a dbusmenu label, where "_" marks the mnemonic and "__" is one underscore.
std::string dbusmenu_label(const std::string& text);

}  // namespace casement::gtk
