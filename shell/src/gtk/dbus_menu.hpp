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
  // One entry under its dbusmenu id (its place in the snapshot's preorder; 0 is the root).
  struct Item {
    const backend::MenuEntry* entry = nullptr;  // null for the root
    std::vector<std::int32_t> children;
    std::vector<std::uint8_t> png;  // the icon, as dbusmenu carries it
  };

  DBusMenu(GDBusConnection* connection, std::string path, std::function<void()> quit)
      : connection_(connection), path_(std::move(path)), quit_(std::move(quit)) {}
  static void on_call(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self);
  static GVariant* on_get(GDBusConnection*, const gchar* sender, const gchar* path,
                          const gchar* interface, const gchar* property, GError** error, gpointer self);

  void index(const std::vector<backend::MenuEntry>& entries, std::int32_t parent);
  bool known(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < items_.size(); }
  // The item's properties; only `names` unless it is empty.
  GVariant* properties(std::int32_t id, const std::vector<std::string>& names) const;
  // The item and its children `depth` levels down (all of them when negative).
  GVariant* layout(std::int32_t id, int depth, const std::vector<std::string>& names) const;
  // A "clicked" event on the item; false for an id the menu does not have.
  bool clicked(std::int32_t id);

  GDBusConnection* connection_;  // borrowed
  std::string path_;
  std::function<void()> quit_;
  guint registration_ = 0;
  backend::MenuView view_;
  backend::MenuActivated activated_;
  std::vector<Item> items_{Item{}};
  std::uint32_t revision_ = 0;
};

// A menu entry's text as a dbusmenu label, where "_" marks the mnemonic and "__" is one underscore.
std::string dbusmenu_label(const std::string& text);

}  // namespace casement::gtk
