/*
 * Builds GTK menus from the core's entries and carries out what is chosen in them. fill_menu makes
 * a widget for each entry, calls itself for submenus, and ties the other items, separators aside,
 * to a Choice that shares ownership of the target. On activation, an entry with a built-in action
 * is handled at once by act, on the target's window or web view; one without sends its id to the
 * target's callback from an idle handler. With an accelerator group the key combinations work, and
 * without one they are only shown.
 */
#include "menus.hpp"

#include "gobject_ptr.hpp"
#include "menu_keys.hpp"

#include <utility>

namespace casement::gtk {
namespace {

using backend::MenuAction;
using backend::MenuEntry;

GdkModifierType modifiers(const backend::Accelerator& accelerator) {
  int mods = 0;
  if (accelerator.control) mods |= GDK_CONTROL_MASK;
  if (accelerator.shift) mods |= GDK_SHIFT_MASK;
  if (accelerator.alt) mods |= GDK_MOD1_MASK;
  if (accelerator.super) mods |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mods);
}

void toggle_fullscreen(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // A window not yet realized has no GdkWindow and counts as not fullscreen.
  if (surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}

void act(const MenuTarget& target, MenuAction action) {
  const auto edit = [&](const char* command) {
    webkit_web_view_execute_editing_command(target.webview, command);
  };
  switch (action) {
    case MenuAction::none: break;
    case MenuAction::copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case MenuAction::cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case MenuAction::paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case MenuAction::select_all: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case MenuAction::undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case MenuAction::redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case MenuAction::minimize: gtk_window_iconify(target.window); break;
    case MenuAction::maximize:
      if (gtk_window_is_maximized(target.window)) gtk_window_unmaximize(target.window);
      else gtk_window_maximize(target.window);
      break;
    case MenuAction::fullscreen: toggle_fullscreen(target.window); break;
    // Asks as the title bar's close button does, so a delete-event handler can still keep the
    // window open.
    case MenuAction::close_window: gtk_window_close(target.window); break;
    case MenuAction::quit:
      // The callback may be unset, in which case the entry does nothing.
      if (target.quit) target.quit();
      break;
    case MenuAction::about:
      gtk_show_about_dialog(target.window, "program-name", g_get_application_name(), nullptr);
      break;
  }
}

// What one entry does when chosen; lives as long as the entry's widget.
struct Choice {
  // Shared, so that the target outlives both the menu and a choice still waiting in the idle
  // queue.
  std::shared_ptr<const MenuTarget> target;
  std::string id;
  MenuAction action;
};

void on_activate(GtkMenuItem*, Choice* choice) {
  if (choice->action != MenuAction::none) return act(*choice->target, choice->action);
  if (!choice->target->activated) return;
  // The core may hand a new snapshot at once, which replaces this very menu: that waits until
  // GTK is done with the item.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        // This is a copy, since the item and its own Choice may be gone when the idle handler
        // runs. The source's destroy function deletes it afterwards.
        const auto* pending = static_cast<Choice*>(data);
        pending->target->activated(pending->id);
        return G_SOURCE_REMOVE;
      },
      new Choice(*choice), +[](gpointer data) { delete static_cast<Choice*>(data); });
}

GtkWidget* icon_image(const RgbaImage& icon) {
  // Copies the pixels, so the icon need not outlive the widget. Rows are tight RGBA: a 32 pixel
  // wide icon has a row stride of 128 bytes.
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
      bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
  // The pixbuf keeps its own reference to the bytes.
  g_bytes_unref(bytes);
  // These sizes stand if GTK cannot look up its menu icon size.
  int width = 16, height = 16;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &width, &height);
  if (static_cast<int>(icon.width) != width || static_cast<int>(icon.height) != height)
    pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), width, height, GDK_INTERP_BILINEAR));
  return gtk_image_new_from_pixbuf(pixbuf.get());
}

// The item's widget, with its text in an accel label that shows the key combination.
GtkWidget* item_widget(const MenuEntry& entry) {
  if (entry.kind == MenuEntry::Kind::separator) return gtk_separator_menu_item_new();
  GtkWidget* item = entry.kind == MenuEntry::Kind::check ? gtk_check_menu_item_new()
                                                         : gtk_menu_item_new();
  GtkWidget* label = gtk_accel_label_new(entry.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  // Makes the label follow the item's accelerators, so one added to a group later shows up by
  // itself.
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  if (entry.icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(box), icon_image(*entry.icon), FALSE, FALSE, 0);
    // The label must stay the last child of the box, because add_accelerator finds it by that
    // place.
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  // Before the handler is connected: setting the mark activates the item.
  if (entry.kind == MenuEntry::Kind::check)
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  gtk_widget_set_sensitive(item, entry.enabled);
  return item;
}

void add_accelerator(GtkWidget* item, const backend::Accelerator& accelerator,
                     GtkAccelGroup* accelerators) {
  const guint key = menu_key_value(accelerator.key);
  if (!key) return;
  // With a group, GTK both triggers the item on the key and shows the combination. Without one,
  // the label is set by hand below and the key does nothing here.
  if (accelerators) {
    gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers(accelerator),
                               GTK_ACCEL_VISIBLE);
    return;
  }
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  // The child is the label itself, or, for an item with an icon, the box that item_widget made,
  // whose last part is the label.
  GtkWidget* label = GTK_IS_BOX(child) ? nullptr : child;
  if (!label) {
    GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
    label = GTK_WIDGET(g_list_last(parts)->data);
    g_list_free(parts);
  }
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers(accelerator));
}

}  // namespace

// The entries are only read during the call: ids are copied into the choices, so the caller may
// drop the list afterwards.
void fill_menu(GtkMenuShell* shell, const std::vector<MenuEntry>& entries,
               const std::shared_ptr<const MenuTarget>& target, GtkAccelGroup* accelerators) {
  for (const auto& entry : entries) {
    GtkWidget* item = item_widget(entry);
    if (entry.kind == MenuEntry::Kind::submenu) {
      GtkWidget* submenu = gtk_menu_new();
      if (accelerators) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
      // Nested levels get the same target and group, so their items act and bind like those at the
      // top.
      fill_menu(GTK_MENU_SHELL(submenu), entry.children, target, accelerators);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    } else if (entry.kind != MenuEntry::Kind::separator) {
      if (entry.accelerator) add_accelerator(item, *entry.accelerator, accelerators);
      // The connection owns the Choice: its destroy function deletes it when the item goes.
      // Submenu entries and separators get no handler, so opening a submenu reports nothing.
      g_signal_connect_data(item, "activate", G_CALLBACK(on_activate),
                            new Choice{target, entry.id, entry.action},
                            +[](gpointer data, GClosure*) { delete static_cast<Choice*>(data); },
                            GConnectFlags(0));
    }
    gtk_menu_shell_append(shell, item);
  }
}

}  // namespace casement::gtk
