/*
 * Shows a question in an info bar and passes the outcome to a callback once. A button, the close
 * button, a newly committed document and the bar's destruction all end in settle, which empties
 * the stored callback, so whichever comes first decides and the rest do nothing.
 */
#include "permission_bar.hpp"

#include <utility>

namespace casement::gtk {
namespace {

// Kept on the bar, gone with it.
struct Question {
  std::function<void(BarAnswer)> answered;  // empty once called
};

// Works during "destroy" too: object data is freed when the bar is finalised, which comes after
// that signal.
Question& question_of(gpointer bar) {
  return *static_cast<Question*>(g_object_get_data(G_OBJECT(bar), "question"));
}

// The callback is taken out before it is called, so a callback that itself destroys the bar comes
// back here to an empty one.
void settle(GtkWidget* bar, BarAnswer answer) {
  auto answered = std::exchange(question_of(bar).answered, nullptr);
  if (answered) answered(answer);
}

void on_response(GtkInfoBar* bar, int response, gpointer) {
  settle(GTK_WIDGET(bar), response == GTK_RESPONSE_ACCEPT   ? BarAnswer::allow
                          : response == GTK_RESPONSE_REJECT ? BarAnswer::block
                                                            : BarAnswer::dismissed);
  gtk_widget_destroy(GTK_WIDGET(bar));
}

// The question was the document's: a new one has not asked it.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer bar) {
  // Earlier load events leave the bar up, as the document that asked is still in place until the
  // commit.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  settle(GTK_WIDGET(bar), BarAnswer::dismissed);
  gtk_widget_destroy(GTK_WIDGET(bar));
}

// Covers the ends that no other handler sees, such as the window closing; after an answer it finds
// nothing left to call.
void on_destroy(GtkWidget* bar, gpointer) { settle(bar, BarAnswer::dismissed); }

}  // namespace

void ask_in_bar(NativeWindow& window, const std::string& question, std::function<void(BarAnswer)> answered) {
  GtkWidget* bar =
      gtk_info_bar_new_with_buttons("_Allow", GTK_RESPONSE_ACCEPT, "_Block", GTK_RESPONSE_REJECT, nullptr);
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_QUESTION);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
  GtkWidget* label = gtk_label_new(question.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_show(label);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  g_object_set_data_full(G_OBJECT(bar), "question", new Question{std::move(answered)},
                         [](gpointer q) { delete static_cast<Question*>(q); });
  g_signal_connect(bar, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(bar, "destroy", G_CALLBACK(on_destroy), nullptr);
  // Disconnected when the bar is finalised, whichever of the two goes first.
  g_signal_connect_object(window.webview, "load-changed", G_CALLBACK(on_load_changed), bar, GConnectFlags(0));
  window.add_bar(bar);
}

}  // namespace casement::gtk
