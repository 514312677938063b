// The floor for start-up: the smallest WebKitGTK program that opens one window on an address.
// bench_window_floor URL [--sandbox]
#include <webkit2/webkit2.h>

#include <string_view>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // This API version leaves the engine's sandbox off unless asked; Vintrel asks for it.
  if (argc > 2 && std::string_view(argv[2]) == "--sandbox")
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argc > 1 ? argv[1] : "about:blank");
  gtk_widget_show_all(window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_main();
  return 0;
}
