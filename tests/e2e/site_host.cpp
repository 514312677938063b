// A child process of the site-data tests: the test app with `main` on the address given as its
// argument, ended as the program ends. The page calls `done` when it has stored what it stores;
// its argument goes to standard output, and the windows are closed as a person closes them, so
// that the event loop ends with the last one and the process exits with the loop's status.
#include <casement/builder.hpp>

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <variant>

namespace vintrel_e2e {
casement::AppContext generate_context();
}

namespace {

void close_windows() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (gtk_widget_get_visible(GTK_WIDGET(w->data))) gtk_window_close(GTK_WINDOW(w->data));
  g_list_free(windows);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <site address>\n", argv[0]);
    return 2;
  }
  auto context = vintrel_e2e::generate_context();
  for (auto& window : context.config.app.windows)
    if (window.label == "main") window.url = {casement::WindowUrl::Kind::external, argv[1]};
  casement::Builder builder;
  builder.invoke_handler([](casement::CommandRequest request) {
    if (request.name != "done") return false;
    const auto* args = std::get_if<nlohmann::json>(&request.payload);
    std::printf("%s\n", args ? args->dump().c_str() : "null");
    std::fflush(stdout);
    request.answer.resolve_text("");
    close_windows();
    return true;
  });
  const casement::RunError error = std::move(builder).run(std::move(context));
  std::fprintf(stderr, "%s\n", error.message.c_str());
  return 101;
}
