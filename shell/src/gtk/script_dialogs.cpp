#include "script_dialogs.hpp"

#include "history_keys.hpp"

#include "page_requests/script_dialogs.hpp"

#include <string>

namespace casement::gtk {
namespace {

constexpr const char* state_key = "casement-script-dialogs";
constexpr const char* request_key = "casement-script-dialog-request";

// What the shell knows of one web view's script dialogs.
struct Dialogs {
  ScriptDialogLimit limit;
  GtkWidget* open = nullptr;              // the dialog shown now, if any
  PageAction leaving = PageAction::none;  // what the person asked for while the page had dialogs
  bool ending = false;                    // the page's process is being ended to carry it out
};

Dialogs* dialogs(WebKitWebView* webview) {
  return static_cast<Dialogs*>(g_object_get_data(G_OBJECT(webview), state_key));
}

ScriptDialogKind kind_of(WebKitScriptDialogType type) {
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return ScriptDialogKind::alert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return ScriptDialogKind::confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return ScriptDialogKind::prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: return ScriptDialogKind::leave_page;
  }
  return ScriptDialogKind::alert;
}

// What the page gets once the request closes. A request answered inside the signal closes as
// the signal returns: closing it there as well would end it twice.
void set_answer(WebKitScriptDialog* request, const DialogAnswer& answer) {
  const auto kind = kind_of(webkit_script_dialog_get_dialog_type(request));
  if (kind == ScriptDialogKind::confirm || kind == ScriptDialogKind::leave_page)
    webkit_script_dialog_confirm_set_confirmed(request, answer.confirmed);
  if (kind == ScriptDialogKind::prompt && answer.text)
    webkit_script_dialog_prompt_set_text(request, answer.text->c_str());
}

// One shown dialog: the engine's request it answers (held until then) and the widgets the
// person's answer is read from. It lives as long as the dialog's window.
struct OpenDialog {
  OpenDialog(WebKitWebView* view, WebKitScriptDialog* dialog)
      : webview(view), request(webkit_script_dialog_ref(dialog)) {
    g_object_add_weak_pointer(G_OBJECT(webview), reinterpret_cast<gpointer*>(&webview));
  }
  ~OpenDialog() {
    if (webview) g_object_remove_weak_pointer(G_OBJECT(webview), reinterpret_cast<gpointer*>(&webview));
    if (request) webkit_script_dialog_unref(request);
  }
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;

  // Answers once; the later calls (the window's end after a response) do nothing.
  void settle(const DialogAnswer& given) {
    if (!request) return;
    set_answer(request, given);
    webkit_script_dialog_close(request);  // the page's script goes on
    webkit_script_dialog_unref(request);
    request = nullptr;
  }

  WebKitWebView* webview;  // none once the view is gone
  WebKitScriptDialog* request;
  GtkWidget* entry = nullptr;  // a prompt's text
  GtkWidget* stop = nullptr;   // the offer to prevent more dialogs, when made
};

OpenDialog& open_dialog(GtkWidget* window) {
  return *static_cast<OpenDialog*>(g_object_get_data(G_OBJECT(window), request_key));
}

ScriptDialogKind kind_of(const OpenDialog& open) {
  return kind_of(webkit_script_dialog_get_dialog_type(open.request));
}

void on_response(GtkDialog* window, int response, gpointer) {
  auto& open = open_dialog(GTK_WIDGET(window));
  if (!open.request) return;
  const auto kind = kind_of(open);
  DialogAnswer given = dismissed_answer(kind);
  if (response == GTK_RESPONSE_OK) {
    given.confirmed = true;
    if (open.entry) given.text = gtk_entry_get_text(GTK_ENTRY(open.entry));
  } else if (kind == ScriptDialogKind::leave_page) {
    given.confirmed = false;  // "Stay on this page", or the dialog closed without a choice
  }
  if (open.stop && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(open.stop)) && open.webview)
    if (auto* state = dialogs(open.webview)) state->limit.stop();
  open.settle(given);
  gtk_widget_destroy(GTK_WIDGET(window));
}

// However the window ends (an answer, a history key, the view's window closing), the page is
// answered, so that it never stays blocked.
void on_destroy(GtkWidget* window, gpointer) {
  auto& open = open_dialog(window);
  if (open.request) open.settle(dismissed_answer(kind_of(open)));
  if (open.webview)
    if (auto* state = dialogs(open.webview); state && state->open == window) state->open = nullptr;
}

// The history and reload keys work while the dialog holds the input, as on the page.
gboolean on_key(GtkWidget* window, GdkEventKey* event, gpointer) {
  auto* webview = open_dialog(window).webview;
  return webview && take_history_key(webview, event);
}

gboolean on_button(GtkWidget* window, GdkEventButton* event, gpointer) {
  auto* webview = open_dialog(window).webview;
  return webview && take_history_button(webview, event);
}

GtkWidget* label(const std::string& text, bool bold) {
  GtkWidget* widget = gtk_label_new(text.c_str());  // plain text: the page's words are no markup
  gtk_label_set_xalign(GTK_LABEL(widget), 0);
  gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(widget), 60);
  if (bold) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(widget), attributes);
    pango_attr_list_unref(attributes);
  } else {
    gtk_label_set_selectable(GTK_LABEL(widget), TRUE);
  }
  return widget;
}

GtkWidget* make_window(WebKitWebView* webview, WebKitScriptDialog* request, bool offer_to_stop) {
  const auto kind = kind_of(webkit_script_dialog_get_dialog_type(request));
  const char* uri = webkit_web_view_get_uri(webview);
  const auto heading = dialog_heading(uri ? uri : "");
  GtkWidget* window = gtk_dialog_new();
  auto* open = new OpenDialog(webview, request);
  g_object_set_data_full(G_OBJECT(window), request_key, open,
                         [](gpointer data) { delete static_cast<OpenDialog*>(data); });
  gtk_window_set_title(GTK_WINDOW(window), heading.c_str());
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webview));
  if (GTK_IS_WINDOW(toplevel)) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(toplevel));
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(window));
  gtk_container_set_border_width(GTK_CONTAINER(content), 12);
  gtk_box_set_spacing(GTK_BOX(content), 12);
  gtk_container_add(GTK_CONTAINER(content), label(heading, true));
  const char* message = webkit_script_dialog_get_message(request);
  if (message && *message) gtk_container_add(GTK_CONTAINER(content), label(shown_message(message), false));
  if (kind == ScriptDialogKind::prompt) {
    open->entry = gtk_entry_new();
    const char* text = webkit_script_dialog_prompt_get_default_text(request);
    gtk_entry_set_text(GTK_ENTRY(open->entry), text ? text : "");
    gtk_entry_set_activates_default(GTK_ENTRY(open->entry), TRUE);
    gtk_container_add(GTK_CONTAINER(content), open->entry);
  }
  if (offer_to_stop) {
    open->stop = gtk_check_button_new_with_label(std::string(stop_dialogs_label).c_str());
    gtk_container_add(GTK_CONTAINER(content), open->stop);
  }

  switch (kind) {
    case ScriptDialogKind::alert:
      break;
    case ScriptDialogKind::confirm:
    case ScriptDialogKind::prompt:
      gtk_dialog_add_button(GTK_DIALOG(window), "_Cancel", GTK_RESPONSE_CANCEL);
      break;
    case ScriptDialogKind::leave_page:
      gtk_dialog_add_button(GTK_DIALOG(window), "_Stay on Page", GTK_RESPONSE_CANCEL);
      break;
  }
  gtk_dialog_add_button(GTK_DIALOG(window), kind == ScriptDialogKind::leave_page ? "_Leave Page" : "_OK",
                        GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);

  g_signal_connect(window, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(window, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(window, "button-release-event", G_CALLBACK(on_button), nullptr);
  return window;
}

// Ends the page's process, which loops in its script, and carries out what the person asked for
// in a new one. Not inside the signal: the engine is still handling the page's request there.
gboolean end_page(gpointer data) {
  auto* webview = WEBKIT_WEB_VIEW(data);
  auto* state = dialogs(webview);
  if (!state || !state->ending) return G_SOURCE_REMOVE;  // a new document committed meanwhile
  g_message("casement: ending a page's web process: it kept opening dialogs while it was left");
  webkit_web_view_terminate_web_process(webview);
  move_through_history(webview, state->leaving);
  return G_SOURCE_REMOVE;
}

gboolean on_script_dialog(WebKitWebView* webview, WebKitScriptDialog* request, gpointer) {
  auto& state = *dialogs(webview);
  // A page's process waits on one dialog at a time; a second one at once comes from another
  // process of the same view and is answered as dismissed rather than stacked.
  const auto showing = state.open ? DialogShowing::suppressed : state.limit.next();
  if (showing == DialogShowing::end_page && !state.ending) {
    state.ending = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, end_page, g_object_ref(webview), g_object_unref);
  }
  if (showing == DialogShowing::suppressed || showing == DialogShowing::end_page) {
    set_answer(request, dismissed_answer(kind_of(webkit_script_dialog_get_dialog_type(request))));
    return TRUE;
  }
  state.open = make_window(webview, request, showing == DialogShowing::offer_to_stop);
  gtk_widget_show_all(state.open);
  return TRUE;
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& state = *dialogs(webview);
  state.limit.new_document();
  state.leaving = PageAction::none;
  state.ending = false;
  // A dialog of the document that was replaced has no page left to answer.
  if (state.open) gtk_widget_destroy(state.open);
}

}  // namespace

void connect_script_dialogs(WebKitWebView* webview) {
  g_object_set_data_full(G_OBJECT(webview), state_key, new Dialogs,
                         [](gpointer state) { delete static_cast<Dialogs*>(state); });
  g_signal_connect(webview, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

void leave_script_dialogs(WebKitWebView* webview, PageAction action) {
  auto* state = dialogs(webview);
  if (!state) return;
  state->limit.leave(state->open != nullptr);
  state->leaving = action;
  if (state->open) gtk_widget_destroy(state->open);
}

bool ending_trapped_page(WebKitWebView* webview) {
  const auto* state = dialogs(webview);
  return state && state->ending;
}

}  // namespace casement::gtk
