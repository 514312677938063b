/*
 * Drives a real GTK and WebKit application from a test and serves it sites from a loopback HTTP or
 * HTTPS server. Nearly all waiting goes through run_until, which turns the default main loop, so
 * the engine, the server's handler and the script callbacks run on the test's own thread while it
 * waits. Input is sent through the X server with XTest, and the senders return once it is flushed,
 * so a test must wait for the effect itself. start_app builds the shell with a recording launcher
 * unless the test brought one.
 */
#include "harness.hpp"

#include "lib.hpp"

#include <gdk/gdkx.h>
#include <libsoup/soup.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <iterator>

namespace vintrel_e2e {
// Declared by hand, so the signature must stay in step with the definition that is linked in.
casement::AppContext generate_context();
}

namespace e2e {

bool have_display() {
  // The static runs gtk_init_check once and keeps its answer. Unlike gtk_init, it returns false
  // when there is no display rather than ending the process.
  static const bool ok = gtk_init_check(nullptr, nullptr);
  return ok;
}

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // Block in the loop rather than poll: a sleep between iterations would add to every round trip.
  bool timed_out = false;
  // Besides setting the flag, the timer wakes the blocking iteration below, so the timeout is
  // noticed even when no other event arrives.
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        // A timer that fired removes itself here, which is why g_source_remove is called below
        // only when it did not: its id would no longer exist.
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
  // Asked once more, so a condition met in the same iteration as the timeout still counts. The
  // callback must therefore bear being called again after it has returned true.
  return done();
}

// The body becomes that of an async function, so it may use await and must return its value. The
// result is JSON text: a returned string "a" arrives with its quotes, and callers parse it.
ScriptResult run_script(WebKitWebView* webview, const std::string& body) {
  struct Wait {
    bool done = false;
    ScriptResult result;
  } wait;
  webkit_web_view_call_async_javascript_function(
      webview, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& wait = *static_cast<Wait*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          char* json = jsc_value_to_json(value, 0);
          // There is no JSON for a value such as undefined, and a null pointer comes back for it.
          // The word put in its place is not valid JSON, so a script whose result is parsed must
          // return something.
          wait.result = {true, json ? json : "undefined", {}};
          g_free(json);
          g_object_unref(value);
        } else {
          // Without a value the script threw or could not run, and the engine's message becomes
          // the error.
          wait.result = {false, {}, error ? error->message : "unknown error"};
        }
        if (error) g_error_free(error);
        wait.done = true;
      },
      &wait);
  if (!run_until([&] { return wait.done; })) return {false, {}, "timed out"};
  return wait.result;
}

bool click(WebKitWebView* webview) { return click_at_fraction(webview, 0.5, 0.5); }

bool click_at_fraction(WebKitWebView* webview, double fx, double fy) {
  // The fractions are of the view's allocated size and the product is truncated: 0.5 of a width of
  // 801 gives x = 400.
  return click_at(webview, static_cast<int>(gtk_widget_get_allocated_width(GTK_WIDGET(webview)) * fx),
                  static_cast<int>(gtk_widget_get_allocated_height(GTK_WIDGET(webview)) * fy));
}

void RecordingLauncher::open_url(std::string_view url, Done done) {
  // URLs are stored bare while paths get a "path:" or "reveal:" prefix, so one list keeps both the
  // kind and the order of the calls. The callback runs before the method returns.
  opened_->emplace_back(url);
  done(std::nullopt);
}

void RecordingLauncher::open_path(std::string_view path, Done done) {
  opened_->push_back("path:" + std::string(path));
  done(std::nullopt);
}

void RecordingLauncher::reveal_item_in_dir(std::string_view path, Done done) {
  opened_->push_back("reveal:" + std::string(path));
  done(std::nullopt);
}

namespace {

// The view's window and where its top left lies on the screen, or nothing off X.
GdkWindow* screen_origin(WebKitWebView* webview, int& x, int& y) {
  // There is no GDK window until the widget is realized, and callers then get null, as they do on
  // a display other than X.
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(webview));
  if (!window || !GDK_IS_X11_WINDOW(window)) return nullptr;
  gdk_window_get_origin(window, &x, &y);
  return window;
}

// Keys go where the pointer is and to the focused window: put both on the view.
Display* point_at_view(WebKitWebView* webview) {
  int x = 0;
  int y = 0;
  GdkWindow* window = screen_origin(webview, x, y);
  if (!window) return nullptr;
  // Keyboard focus in X belongs to the toplevel window, so that one is focused and not the view's
  // own.
  gdk_window_focus(gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(webview))), GDK_CURRENT_TIME);
  Display* display = GDK_WINDOW_XDISPLAY(window);
  // Screen -1 means the one the pointer is on. The pointer goes to the middle of the view, so a
  // button press sent next lands there too.
  XTestFakeMotionEvent(display, -1, x + gtk_widget_get_allocated_width(GTK_WIDGET(webview)) / 2,
                       y + gtk_widget_get_allocated_height(GTK_WIDGET(webview)) / 2, CurrentTime);
  return display;
}

// One left click at a point of the screen.
bool click_on_screen(Display* display, int x, int y) {
  // The order matters: move, press, release. A step that cannot be sent stops the ones after it.
  const bool sent = XTestFakeMotionEvent(display, -1, x, y, CurrentTime) &&
                    XTestFakeButtonEvent(display, 1, True, CurrentTime) &&
                    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  // Xlib buffers requests, so without the flush the click could stay in this process. True means
  // it was sent, not that the page has handled it.
  XFlush(display);
  return sent;
}

}  // namespace

bool click_at(WebKitWebView* webview, int x, int y) {
  int left = 0;
  int top = 0;
  GdkWindow* window = screen_origin(webview, left, top);
  if (!window) return false;
  // Turns view coordinates into screen ones: with the view's corner at (100, 50), a click at (20,
  // 30) lands on (120, 80).
  return click_on_screen(GDK_WINDOW_XDISPLAY(window), left + x, top + y);
}

bool click_widget(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (!window || !GDK_IS_X11_WINDOW(window)) return false;
  int left = 0, top = 0, x = 0, y = 0;
  gdk_window_get_origin(window, &left, &top);
  // Many widgets have no window of their own, so the widget's middle is first translated into the
  // toplevel's coordinates and then offset by the toplevel's place on the screen.
  if (!gtk_widget_translate_coordinates(widget, toplevel, gtk_widget_get_allocated_width(widget) / 2,
                                        gtk_widget_get_allocated_height(widget) / 2, &x, &y))
    return false;
  return click_on_screen(GDK_WINDOW_XDISPLAY(window), left + x, top + y);
}

namespace {

// The entries of the view's context menu on screen, with their texts (mnemonic underlines left
// out); empty while none is shown. The engine attaches its menu to the view.
std::vector<std::pair<GtkWidget*, std::string>> shown_menu_entries(WebKitWebView* webview) {
  std::vector<std::pair<GtkWidget*, std::string>> entries;
  // GTK owns this list and it must not be freed, whereas the list of children below is a new one
  // and is freed. The widgets in both stay GTK's.
  GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(webview));
  for (GList* m = menus; m && entries.empty(); m = m->next) {
    // A menu can stay attached after it was closed; only a mapped one is on the screen.
    if (!gtk_widget_get_mapped(GTK_WIDGET(m->data))) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(m->data));
    for (GList* i = items; i; i = i->next) {
      const char* text =
          GTK_IS_MENU_ITEM(i->data) ? gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)) : nullptr;
      if (!text) continue;
      std::string plain;
      // Every underscore is dropped, so "_Copy" becomes "Copy"; one that belongs to the text is
      // lost as well.
      for (const char* c = text; *c; ++c)
        if (*c != '_') plain += *c;
      entries.emplace_back(GTK_WIDGET(i->data), std::move(plain));
    }
    g_list_free(items);
  }
  return entries;
}

}  // namespace

bool stacked_above(GtkWindow* upper, GtkWindow* lower) {
  GdkWindow* up = gtk_widget_get_window(GTK_WIDGET(upper));
  GdkWindow* low = gtk_widget_get_window(GTK_WIDGET(lower));
  if (!up || !low) return false;
  Display* display = GDK_WINDOW_XDISPLAY(up);
  // Frames a window manager adds are the root's children; the toplevels are inside them.
  const auto frame_of = [&](Window window) {
    // Climbs until the parent is the root. For a toplevel T in a frame F, the first query gives F
    // as the parent and the second gives the root, so F is returned; without a window manager T
    // itself is. Each query allocates a new list of children, which is freed on every turn and
    // once after the loop.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    while (XQueryTree(display, window, &root, &parent, &children, &count) && parent != root) {
      XFree(children);
      window = parent;
    }
    XFree(children);
    return window;
  };
  const Window up_frame = frame_of(GDK_WINDOW_XID(up)), low_frame = frame_of(GDK_WINDOW_XID(low));
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  // Bottom first.
  int up_at = -1, low_at = -1;
  // XQueryTree lists siblings from the bottom up, so the higher index is the window on top. An
  // index left at -1 means the frame was not found, and the answer is then false.
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == up_frame) up_at = static_cast<int>(i);
    if (children[i] == low_frame) low_at = static_cast<int>(i);
  }
  XFree(children);
  return up_at >= 0 && low_at >= 0 && up_at > low_at;
}

std::string window_property(GtkWindow* window, const char* name) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (!surface) return {};
  Display* display = GDK_WINDOW_XDISPLAY(surface);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 4096 bytes are read and a longer property is cut
  // off.
  if (XGetWindowProperty(display, GDK_WINDOW_XID(surface), XInternAtom(display, name, False), 0,
                         1024, False, AnyPropertyType, &type, &format, &count, &left,
                         &data) != Success || !data)
    return {};
  // Only with format 8 is the count a number of bytes; a property of 16-bit or 32-bit items gives
  // an empty string.
  std::string text(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
  XFree(data);
  return text;
}

// The menu appears some time after the click that asks for it, so the entries are read again until
// the label turns up or the wait times out, which gives null. The widget belongs to the menu and
// must not be kept beyond it.
GtkWidget* context_menu_item(WebKitWebView* webview, std::string_view label) {
  GtkWidget* found = nullptr;
  run_until([&] {
    for (const auto& [item, text] : shown_menu_entries(webview))
      if (text == label) found = item;
    return found != nullptr;
  });
  return found;
}

std::vector<std::string> context_menu_labels(WebKitWebView* webview) {
  std::vector<std::string> labels;
  run_until([&] {
    // The condition can run many times, so each pass starts from an empty list.
    labels.clear();
    for (auto& entry : shown_menu_entries(webview)) labels.push_back(std::move(entry.second));
    return !labels.empty();
  });
  return labels;
}

bool press_key(WebKitWebView* webview, guint keyval, std::initializer_list<guint> held) {
  Display* display = point_at_view(webview);
  if (!display) return false;
  auto key = [&](guint sym, bool down) {
    // The keycode depends on the server's keyboard map; 0 means that no key there gives this
    // symbol, and nothing is sent.
    const KeyCode code = XKeysymToKeycode(display, sym);
    return code != 0 && XTestFakeKeyEvent(display, code, down, CurrentTime);
  };
  bool sent = true;
  // key() stands before "&& sent" so that it still runs after an earlier failure; the other way
  // round, a failed key would leave modifiers held down for the next test. Alt+Left goes out as
  // Alt down, Left down, Left up, Alt up.
  for (guint modifier : held) sent = key(modifier, true) && sent;
  sent = key(keyval, true) && key(keyval, false) && sent;
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) sent = key(*it, false) && sent;
  XFlush(display);
  return sent;
}

bool press_button(WebKitWebView* webview, unsigned button) {
  Display* display = point_at_view(webview);
  if (!display) return false;
  const bool sent = XTestFakeButtonEvent(display, button, True, CurrentTime) &&
                    XTestFakeButtonEvent(display, button, False, CurrentTime);
  XFlush(display);
  return sent;
}

bool load(WebKitWebView* webview, const std::string& url) {
  // A load still running from before (the window's first one) would report its own end in the
  // middle of this one, or cancel what the test does next: let it end first.
  if (!run_until([&] { return !webkit_web_view_is_loading(webview); })) return false;
  // A finish counts only once a commit has been seen since the handler was connected, so a stray
  // finish cannot end the wait early.
  struct Progress {
    bool committed = false;
    bool finished = false;
  } progress;
  // Connected before the load is asked for, so none of its signals is missed, and disconnected
  // before progress goes out of scope.
  const gulong handler = g_signal_connect(
      webview, "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto& p = *static_cast<Progress*>(data);
        if (event == WEBKIT_LOAD_COMMITTED) p.committed = true;
        if (event == WEBKIT_LOAD_FINISHED && p.committed) p.finished = true;
      }),
      &progress);
  webkit_web_view_load_uri(webview, url.c_str());
  const bool ok = run_until([&] { return progress.finished; });
  g_signal_handler_disconnect(webview, handler);
  // The engine reports the load finished before deferred and module scripts may have run.
  return ok && run_script(webview, R"JS(
    if (document.readyState !== "complete")
      await new Promise((resolve) => addEventListener("load", resolve, { once: true }));
    return true;)JS").ok &&
         run_until([&] { return !webkit_web_view_is_loading(webview); });
}

std::unique_ptr<App> start_app(casement::CommandHandler handler, casement::Builder builder) {
  // An empty handler selects the application's own command table.
  builder.invoke_handler(handler ? std::move(handler) : casement::CommandHandler(vintrel::command_table));
  // Tests never open the desktop's browser: what a page hands over is recorded unless a test looks.
  if (!builder.launcher())
    builder.launcher(std::make_unique<RecordingLauncher>(std::make_shared<std::vector<std::string>>()));
  return start_app(std::move(builder), vintrel_e2e::generate_context());
}

std::unique_ptr<App> start_app(casement::Builder builder, casement::AppContext context) {
  // The result is a variant of an error, a notice that another process already runs the
  // application, or the shell itself. The first two are printed and give a null pointer, so
  // callers must check it.
  auto started = casement::Shell::start(std::move(builder), std::move(context));
  if (auto* error = std::get_if<casement::RunError>(&started)) {
    g_printerr("start failed: %s\n", error->message.c_str());
    return nullptr;
  }
  if (std::holds_alternative<casement::backend::AlreadyRunning>(started)) {
    g_printerr("start failed: the application runs in another process\n");
    return nullptr;
  }
  auto shell = std::move(std::get<std::unique_ptr<casement::Shell>>(started));
  shell->on_last_window_closed([] {});
  return std::make_unique<App>(std::move(shell));
}

namespace {

// Listens on 127.0.0.1 at `port` (0: any free one).
bool listen(SoupServer* server, unsigned port, bool tls) {
  GError* error = nullptr;
  soup_server_listen_local(server, port,
                           SoupServerListenOptions(SOUP_SERVER_LISTEN_IPV4_ONLY |
                                                   (tls ? SOUP_SERVER_LISTEN_HTTPS : 0)),
                           &error);
  if (!error) return true;
  g_printerr("loopback server: %s\n", error->message);
  g_error_free(error);
  return false;
}

}  // namespace

struct LoopbackServer::Impl {
  SoupServer* server;
  // A null certificate leaves a server that speaks plain HTTP; tls_ records which kind it is for
  // listen and url().
  explicit Impl(GTlsCertificate* certificate)
      : server(soup_server_new("tls-certificate", certificate, nullptr)) {}
  ~Impl() { g_object_unref(server); }
};

LoopbackServer::LoopbackServer(GTlsCertificate* certificate)
    : impl_(std::make_unique<Impl>(certificate)), tls_(certificate != nullptr) {
  // The null path makes this the handler for all paths. It keeps a pointer to this object, which
  // must therefore stay at the same address while the server lives.
  soup_server_add_handler(
      impl_->server, nullptr,
      [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto& self = *static_cast<LoopbackServer*>(data);
        // Noted before any lookup, so requests() also holds paths that were answered with 404.
        self.requests_.push_back(path);
        // A response set for a path wins over a page set for the same path.
        if (auto answer = self.responses_.find(path); answer != self.responses_.end()) {
          const Response& r = answer->second;
          for (const auto& [name, value] : r.headers)
            soup_message_headers_append(soup_server_message_get_response_headers(message),
                                        name.c_str(), value.c_str());
          soup_server_message_set_status(message, r.status, nullptr);
          // The body is copied, so the stored string can be replaced while the message is still
          // being sent.
          soup_server_message_set_response(message, r.content_type.c_str(), SOUP_MEMORY_COPY,
                                           r.body.data(), r.body.size());
          return;
        }
        auto it = self.pages_.find(path);
        if (it == self.pages_.end()) {
          soup_server_message_set_status(message, 404, nullptr);
          return;
        }
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                         it->second.data(), it->second.size());
      },
      this, nullptr);
  // Every test of a site needs it: without a port the test ends here, named, rather than waiting
  // on loads that go nowhere.
  if (!listen(impl_->server, 0, tls_)) g_error("loopback server: no port to listen on");
  // Port 0 let the system choose, so the real port is read back here; url() and reopen() depend on
  // it.
  GSList* uris = soup_server_get_uris(impl_->server);
  if (uris) port_ = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::page(const std::string& path, std::string body) {
  pages_[path] = std::move(body);
}

// Stops listening but keeps port_, the pages and the recorded requests, so the same address is
// refused until reopen().
void LoopbackServer::close() { soup_server_disconnect(impl_->server); }

// Listens on the same port again, so URLs handed out earlier stay valid. It returns false if the
// port can no longer be had.
bool LoopbackServer::reopen() { return listen(impl_->server, port_, tls_); }

void LoopbackServer::respond(const std::string& path, Response response) {
  responses_[path] = std::move(response);
}

std::string LoopbackServer::url(const std::string& path) const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

}  // namespace e2e
