/*
 * Rewrites the engine's context menu just before it is shown. Each stock entry is mapped to a kind
 * and a subject, the subject picks an address from the hit test, and decide_menu_entry turns these
 * into a verdict. Kept entries stay untouched, removed ones go, and the others give way to an
 * entry of the shell's own whose action carries the verdict and address. Nothing is looked up
 * again when the person chooses: everything needed was stored when the menu was built.
 */
#include "context_menu.hpp"

#include "downloads.hpp"
#include "navigation_policy.hpp"
#include "navigation/context_menu.hpp"

#include <memory>
#include <string>

namespace casement::gtk {
namespace {

using Subject = MenuSubject;

// The defaults describe an entry with no special meaning; meaning_of returns them for every action
// it does not list.
struct EntryMeaning {
  MenuEntryKind kind = MenuEntryKind::other;
  Subject subject = Subject::none;
};

EntryMeaning meaning_of(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return {MenuEntryKind::open_elsewhere, Subject::link};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return {MenuEntryKind::open_elsewhere, Subject::image};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return {MenuEntryKind::open_elsewhere, Subject::media};
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      return {MenuEntryKind::open_elsewhere, Subject::none};  // the engine does not say which
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return {MenuEntryKind::save, Subject::link};
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return {MenuEntryKind::save, Subject::image};
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return {MenuEntryKind::save, Subject::media};
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return {MenuEntryKind::copy_link, Subject::link};
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return {MenuEntryKind::inspect, Subject::none};
    default:
      return {};
  }
}

// A missing address becomes an empty string, as does the subject `none`, so decide_menu_entry has
// to cope with an empty address.
std::string address_of(WebKitHitTestResult* hit, Subject subject) {
  const char* address = nullptr;
  switch (subject) {
    case Subject::link:
      address = webkit_hit_test_result_get_link_uri(hit);
      break;
    case Subject::image:
      address = webkit_hit_test_result_get_image_uri(hit);
      break;
    case Subject::media:
      address = webkit_hit_test_result_get_media_uri(hit);
      break;
    case Subject::none:
      break;
  }
  return address ? address : "";
}

// The shell's words for an entry it carries out, or the engine's own, in the person's language.
std::string label_of(WebKitContextMenuItem* item, EntryMeaning meaning) {
  // The shell's own words come first; an empty label means it has none for this kind and subject.
  if (const auto own = menu_entry_label(meaning.kind, meaning.subject); !own.empty())
    return std::string(own);
  // The engine's translated label is reached here through the deprecated GtkAction, hence the
  // silenced warnings. The label belongs to the action, so it is copied into a string before
  // returning.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const char* label = action ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label ? label : "";
}

// What choosing a replaced entry does. The menu belongs to the web view and goes with it, so
// the view outlives every activation.
struct Choice {
  WebKitWebView* webview;
  // Borrowed: the launcher must outlive the web view, since a choice can be activated as long as
  // the menu exists.
  opener::Launcher* launcher;
  MenuEntryVerdict verdict;
  std::string address;
};

void on_chosen(GSimpleAction*, GVariant*, gpointer data) {
  const auto& choice = *static_cast<Choice*>(data);
  switch (choice.verdict) {
    case MenuEntryVerdict::save:
      save_for_person(choice.webview, choice.address);
      break;
    case MenuEntryVerdict::hand_to_system:
      open_in_system(*choice.launcher, choice.address, log_line);
      break;
    case MenuEntryVerdict::copy_address:
      gtk_clipboard_set_text(
          gtk_widget_get_clipboard(GTK_WIDGET(choice.webview), GDK_SELECTION_CLIPBOARD),
          choice.address.c_str(), static_cast<gint>(choice.address.size()));
      break;
    // on_context_menu builds no Choice for these two verdicts; they are listed to keep the switch
    // complete.
    case MenuEntryVerdict::keep:
    case MenuEntryVerdict::remove:
      break;
  }
}

// The engine keeps a menu's actions by name: each entry needs its own.
WebKitContextMenuItem* replacement(WebKitContextMenuItem* item, EntryMeaning meaning,
                                   std::unique_ptr<Choice> choice) {
  // The stock action's number makes the name distinct, so two replaced entries with different
  // stock actions, such as saving a link and saving an image, do not collide.
  const std::string name =
      "casement-choice-" + std::to_string(webkit_context_menu_item_get_stock_action(item));
  GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
  // Ownership of the choice passes to the signal closure, which deletes it when the action goes
  // away.
  g_signal_connect_data(action, "activate", G_CALLBACK(on_chosen), choice.release(),
                        +[](gpointer data, GClosure*) { delete static_cast<Choice*>(data); },
                        GConnectFlags(0));
  WebKitContextMenuItem* made =
      webkit_context_menu_item_new_from_gaction(G_ACTION(action), label_of(item, meaning).c_str(), nullptr);
  // The menu item holds its own reference to the action, so the one from g_simple_action_new is
  // given up here.
  g_object_unref(action);
  return made;
}

gboolean on_context_menu(WebKitWebView* webview, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer launcher) {
  // Read each time a menu opens, so a change to the setting takes effect with the next menu.
  const bool devtools =
      webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(webview));
  // From the end, so that a position still names the same entry after one is replaced.
  for (guint i = webkit_context_menu_get_n_items(menu); i-- > 0;) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, i);
    const auto meaning = meaning_of(webkit_context_menu_item_get_stock_action(item));
    const std::string address = address_of(hit, meaning.subject);
    const auto verdict = decide_menu_entry(meaning.kind, address, devtools);
    if (verdict == MenuEntryVerdict::keep) continue;
    if (verdict != MenuEntryVerdict::remove) {
      auto choice = std::make_unique<Choice>(
          Choice{webview, static_cast<opener::Launcher*>(launcher), verdict, address});
      // The replacement goes in at the old entry's position and pushes that entry down by one.
      // With A, B, C and B replaced at 1, the menu becomes A, B', B, C, and then A, B', C once B
      // is removed; A at 0 is still to come and has not moved. The old item must stay in the menu
      // until then, because its label and stock action are read for the replacement.
      webkit_context_menu_insert(menu, replacement(item, meaning, std::move(choice)),
                                 static_cast<gint>(i));
    }
    // Removes by item, not by position, so it takes out the right entry whether or not a
    // replacement was inserted before it.
    webkit_context_menu_remove(menu, item);
  }
  return FALSE;  // the engine shows the menu
}

}  // namespace

void offer_context_menu(WebKitWebView* webview, opener::Launcher& launcher) {
  g_signal_connect(webview, "context-menu", G_CALLBACK(on_context_menu), &launcher);
}

}  // namespace casement::gtk
