/*
 * Floats a GTK search bar over a WebKit view and drives that view's find controller from it.
 * attach_find_bar builds the widgets and stores a FindBar record on the view; open_find_bar and
 * find_again look it up there and do nothing if none was attached. Edits to the field start a
 * search, while keys and buttons step through its matches or close the bar. Counts come back later
 * through the controller's signals, which update the label.
 */
#include "find_bar.hpp"

#include "gobject_ptr.hpp"
#include "history_keys.hpp"

#include "navigation/find_in_page.hpp"
#include "navigation/page_keys.hpp"

namespace casement::gtk {
namespace {

constexpr char bar_key[] = "casement-find-bar";
// Wrapping makes a step past the last match continue from the first, and the reverse going
// backwards.
constexpr guint32 find_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// Its own look over the page, whatever the page draws beneath.
constexpr char bar_style[] =
    ".casement-find-bar { background-color: @theme_bg_color; border: 1px solid @borders;"
    " border-top: none; border-radius: 0 0 5px 5px; padding: 4px; }";

// The bar's widgets, held until the view goes: the engine may report a count after the window
// has taken them down.
struct FindBar {
  // A plain pointer, because the view owns this record; a counted reference here would form a
  // cycle and keep the view alive.
  WebKitWebView* webview;
  GObjectPtr<GtkWidget> bar;
  GObjectPtr<GtkEntry> field;
  GObjectPtr<GtkLabel> count;
};

FindBar* bar_of(WebKitWebView* webview) {
  return static_cast<FindBar*>(g_object_get_data(G_OBJECT(webview), bar_key));
}

WebKitFindController* finder(const FindBar& bar) {
  return webkit_web_view_get_find_controller(bar.webview);
}

// Finds the field's text from the top and counts it; an empty field finds nothing.
void search(FindBar& bar) {
  const char* text = gtk_entry_get_text(bar.field.get());
  if (!*text) {
    // Ending the search removes the highlights left from the previous text, and no count will
    // follow, so the label is cleared here.
    webkit_find_controller_search_finish(finder(bar));
    gtk_label_set_text(bar.count.get(), "");
    return;
  }
  webkit_find_controller_search(finder(bar), text, find_options, find_match_limit);
  // The count is asynchronous: it arrives in the counted-matches handler, not here.
  webkit_find_controller_count_matches(finder(bar), text, find_options, find_match_limit);
}

// Steps within the search that search() started, so the text is not passed again; with an empty
// field there is no search to continue.
void step(FindBar& bar, bool backwards) {
  if (!*gtk_entry_get_text(bar.field.get())) return;
  if (backwards) webkit_find_controller_search_previous(finder(bar));
  else webkit_find_controller_search_next(finder(bar));
}

// The field keeps its text, which lets find_again resume it later. Focus goes back to the page so
// that typing no longer lands in the hidden field.
void close(FindBar& bar) {
  gtk_widget_hide(bar.bar.get());
  webkit_find_controller_search_finish(finder(bar));
  gtk_widget_grab_focus(GTK_WIDGET(bar.webview));
}

void show_count(FindBar& bar, guint count) {
  gtk_label_set_text(bar.count.get(), match_count_text(count).c_str());
}

// TRUE stops the key here; FALSE lets the entry handle it as ordinary typing.
gboolean on_field_key(GtkWidget*, GdkEventKey* event, FindBar* bar) {
  switch (find_bar_key(key_of(event->keyval), modifiers_of(event->state))) {
    case FindBarKey::next: step(*bar, false); return TRUE;
    case FindBarKey::previous: step(*bar, true); return TRUE;
    case FindBarKey::close: close(*bar); return TRUE;
    case FindBarKey::none: return FALSE;
  }
  return FALSE;
}

GtkWidget* icon_button(const char* icon, const char* tip, GCallback clicked, FindBar* bar) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tip);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  // Clicking leaves the focus in the field, so Enter and Escape keep working there.
  gtk_widget_set_focus_on_click(button, FALSE);
  // Swapped, so the handler receives the bar as its first argument.
  g_signal_connect_swapped(button, "clicked", clicked, bar);
  return button;
}

GtkWidget* bar_box() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  GtkStyleContext* style = gtk_widget_get_style_context(box);
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), bar_style, -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(style, "casement-find-bar");
  gtk_widget_set_halign(box, GTK_ALIGN_END);
  gtk_widget_set_valign(box, GTK_ALIGN_START);
  gtk_widget_set_margin_end(box, 16);
  return box;
}

}  // namespace

void attach_find_bar(GtkOverlay* layer, WebKitWebView* webview) {
  GtkWidget* box = bar_box();
  GtkWidget* field = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(field), "Find in page");
  gtk_entry_set_icon_from_icon_name(GTK_ENTRY(field), GTK_ENTRY_ICON_PRIMARY, "edit-find-symbolic");
  GtkWidget* count = gtk_label_new("");
  gtk_style_context_add_class(gtk_widget_get_style_context(count), "dim-label");
  // Each g_object_ref gives the record its own reference. The widgets are still floating, and the
  // containers they are added to below take the floating one.
  auto* bar = new FindBar{webview, GObjectPtr<GtkWidget>(GTK_WIDGET(g_object_ref(box))),
                          GObjectPtr<GtkEntry>(GTK_ENTRY(g_object_ref(field))),
                          GObjectPtr<GtkLabel>(GTK_LABEL(g_object_ref(count)))};
  // The view's object data owns the record, and the destroy notify deletes it along with its
  // widget references.
  g_object_set_data_full(G_OBJECT(webview), bar_key, bar,
                         [](gpointer data) { delete static_cast<FindBar*>(data); });

  gtk_box_pack_start(GTK_BOX(box), field, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), count, FALSE, FALSE, 4);
  gtk_box_pack_start(GTK_BOX(box),
                     icon_button("go-up-symbolic", "Previous match (Shift+Enter)",
                                 G_CALLBACK(+[](FindBar* bar) { step(*bar, true); }), bar),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box),
                     icon_button("go-down-symbolic", "Next match (Enter)",
                                 G_CALLBACK(+[](FindBar* bar) { step(*bar, false); }), bar),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box),
                     icon_button("window-close-symbolic", "Close (Escape)",
                                 G_CALLBACK(+[](FindBar* bar) { close(*bar); }), bar),
                     FALSE, FALSE, 0);
  // The children must be marked visible before the box is hidden, since opening the bar shows only
  // the box. Setting no-show-all earlier would make this call skip it.
  gtk_widget_show_all(box);
  gtk_widget_hide(box);
  // Shown only when opened, whatever shows the window's widgets.
  gtk_widget_set_no_show_all(box, TRUE);
  gtk_overlay_add_overlay(layer, box);

  g_signal_connect_swapped(field, "changed", G_CALLBACK(+[](FindBar* bar) { search(*bar); }), bar);
  g_signal_connect(field, "key-press-event", G_CALLBACK(on_field_key), bar);
  WebKitFindController* controller = finder(*bar);
  g_signal_connect(controller, "counted-matches",
                   G_CALLBACK(+[](WebKitFindController*, guint count, FindBar* bar) {
                     show_count(*bar, count);
                   }),
                   bar);
  // A search without matches is reported by this signal, so the label is set to the text for zero.
  g_signal_connect_swapped(controller, "failed-to-find-text",
                           G_CALLBACK(+[](FindBar* bar) { show_count(*bar, 0); }), bar);
}

void open_find_bar(WebKitWebView* webview) {
  FindBar* bar = bar_of(webview);
  if (!bar) return;
  gtk_widget_show(bar->bar.get());
  // Grabbing the focus also selects the entry's text by default, so typing replaces the old
  // search.
  gtk_widget_grab_focus(GTK_WIDGET(bar->field.get()));
}

void find_again(WebKitWebView* webview, bool backwards) {
  FindBar* bar = bar_of(webview);
  if (!bar) return;
  // With "foo" left in a closed bar, the first call reopens it and searches afresh whatever the
  // direction; a second call, with the bar now visible, steps. With an empty field, it only opens
  // the bar.
  if (!gtk_widget_get_visible(bar->bar.get()) || !*gtk_entry_get_text(bar->field.get())) {
    open_find_bar(webview);
    // The text found before the bar was closed is found again, highlighted.
    search(*bar);
    return;
  }
  step(*bar, backwards);
}

}  // namespace casement::gtk
