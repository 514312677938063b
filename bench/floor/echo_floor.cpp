// The floor program: one WebKitGTK window, the echo extension, a UI process that replies to each
// message at once. Prints the same figures as bridge_bench.
// bench_echo_floor [CALLS] [--sandbox]
#include "../round_trip.hpp"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Arrival times are kept only while recording is set, which leaves the warm-up calls out of the
// figures.
struct State {
  std::vector<bench::Clock::time_point> arrivals;
  bool recording = false;
};

// Returning TRUE tells the engine the message was handled. The reply goes out before the handler
// returns, so no queueing on this side adds to the round trip.
gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto& state = *static_cast<State*>(data);
  if (state.recording) state.arrivals.push_back(bench::Clock::now());
  webkit_user_message_send_reply(message, webkit_user_message_new("echo", g_variant_new_string(
      g_variant_get_string(webkit_user_message_get_parameters(message), nullptr))));
  return TRUE;
}

// Runs body as an async function, so it may use await and return, and gives its result as JSON.
// The wait turns the main loop itself, and those same turns deliver the page's messages to
// on_message; a plain blocking wait would deadlock. The callback writes to locals of this frame
// through w, so the loop must not end before done is set.
std::string run(WebKitWebView* view, const std::string& body) {
  std::string out;
  bool done = false;
  struct W { std::string* out; bool* done; } w{&out, &done};
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* s, GAsyncResult* r, gpointer d) {
        auto& w = *static_cast<W*>(d);
        JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(s), r, nullptr);
        if (v) { char* t = jsc_value_to_json(v, 0); *w.out = t ? t : ""; g_free(t); g_object_unref(v); }
        *w.done = true;
      }, &w);
  while (!done) g_main_context_iteration(nullptr, TRUE);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const int calls = argc > 1 ? std::atoi(argv[1]) : 3000;
  // Resolved from the executable's own path, so the extension is found whatever the working
  // directory is.
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "echo-floor-extension";
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_web_extensions_directory(context, dir.c_str());
  // This API version leaves the engine's sandbox off unless asked; Casement asks for it.
  if (argc > 2 && std::string_view(argv[2]) == "--sandbox") {
    // The sandbox has to be configured before the context starts a web process. The extension's
    // directory is then added read-only, since the sandboxed process must load the library from
    // it.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_add_path_to_sandbox(context, dir.c_str(), TRUE);
  }
  // The web context can only be given at construction, hence g_object_new with the property.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  State state;
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_message), &state);
  webkit_web_view_load_html(view, "<!doctype html><p>floor</p>", "http://127.0.0.1/");
  // While the page loads, the left test alone decides and the main loop turns. After that the
  // script checks that the extension has installed echo. The expected value carries quotes because
  // run returns JSON.
  while (webkit_web_view_is_loading(view) || run(view, "return typeof window.echo") != "\"function\"")
    g_main_context_iteration(nullptr, TRUE);

  run(view, "for (let i = 0; i < 500; ++i) await echo('{\"name\":\"bench\"}'); return 0;");
  state.recording = true;
  // Each call waits for the one before, so the gaps between arrivals are whole round trips: 3000
  // calls give 2999 gaps.
  run(view, "for (let i = 0; i < " + std::to_string(calls) + "; ++i) await echo('{\"name\":\"bench\"}'); return 0;");
  state.recording = false;
  const auto sequential = bench::round_trips(state.arrivals);
  bench::print_round_trips("floor (echo extension)", sequential);
  const auto cpu_before = bench::cpu_times();
  const auto start = bench::Clock::now();
  // Sixteen loops share the calls by integer division, and the figures use the rounded total: 3000
  // calls make 187 per loop, 2992 in all.
  run(view, "await Promise.all(Array.from({length: 16}, async () => { for (let i = 0; i < " +
                std::to_string(calls / 16) + "; ++i) await echo('{\"name\":\"bench\"}'); })); return 0;");
  const double rate = bench::calls_per_second((calls / 16) * 16, bench::Clock::now() - start);
  const auto cpu = bench::cpu_per_call(cpu_before, bench::cpu_times(), (calls / 16) * 16);
  bench::print_rate("floor (echo extension)", rate);
  bench::print_cpu("floor (echo extension)", cpu);
  bench::print_result(sequential, rate, cpu);
  return 0;
}
