#pragma once
// Drives the real shell on the real engine from the native side: starts an application in this
// process, waits on the GTK main loop, and runs scripts in its pages.

#include <native_window.hpp>
#include <shell/shell.hpp>

#include <casement/builder.hpp>
#include <casement/opener.hpp>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// True once GTK could open the display; tests skip without one.
bool have_display();

// Spins the main loop until done() or the timeout; returns done().
bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s);

// Runs an async function body in the page's main frame (it may `await`), and waits for it.
struct ScriptResult {
  bool ok = false;
  std::string json;   // the value as JSON when ok
  std::string error;  // the exception's message otherwise
};
ScriptResult run_script(WebKitWebView* webview, const std::string& body);

// Clicks the middle of the view with the primary button through the X server's test input, as
// the user would: the page gets a trusted click that counts as user activation.
bool click(WebKitWebView* webview);
// The same at a point given as fractions of the view's width and height.
bool click_at_fraction(WebKitWebView* webview, double x, double y);

// Records what would have been opened instead of opening it.
class RecordingLauncher final : public casement::opener::Launcher {
public:
  explicit RecordingLauncher(std::shared_ptr<std::vector<std::string>> opened)
      : opened_(std::move(opened)) {}
  void open_url(std::string_view url, Done done) override;
  void open_path(std::string_view path, Done done) override;
  void reveal_item_in_dir(std::string_view path, Done done) override;

private:
  std::shared_ptr<std::vector<std::string>> opened_;
};

// Clicks at (x, y) in the view, in CSS pixels from its top left, with the primary button.
bool click_at(WebKitWebView* webview, int x, int y);

// True when the toplevel `upper` is stacked above `lower` on the screen (both shown).
bool stacked_above(GtkWindow* upper, GtkWindow* lower);
// A text property of a shown toplevel as the X server has it; empty when it has none.
std::string window_property(GtkWindow* window, const char* name);

// Clicks the middle of any widget on the screen (a menu item, say) with the primary button.
bool click_widget(GtkWidget* widget);

// The entry of the view's context menu, once the menu is on screen, whose text is `label`
// (mnemonic underlines left out); null when none comes.
GtkWidget* context_menu_item(WebKitWebView* webview, std::string_view label);
// The texts of all entries of the view's context menu once it is on screen; none when no menu
// comes.
std::vector<std::string> context_menu_labels(WebKitWebView* webview);

// Presses and releases `keyval` with the modifier keys in `held` down, and the mouse's
// `button` (8 back, 9 forward), through the X server's test input, as a person would.
bool press_key(WebKitWebView* webview, guint keyval, std::initializer_list<guint> held = {});
bool press_button(WebKitWebView* webview, unsigned button);

// A fresh self-signed certificate for 127.0.0.1, with its key: a site nobody trusted signed.
GTlsCertificate* self_signed_certificate();

// The engine's web processes started on behalf of this process (through bubblewrap's own).
std::set<int> web_processes();

// Loads a URL and waits until the document is complete (its scripts have run).
bool load(WebKitWebView* webview, const std::string& url);

// A running shell on the GTK backend, with its windows as GTK has them.
class App {
public:
  explicit App(std::unique_ptr<casement::Shell> shell) : shell_(std::move(shell)) {}
  casement::Shell& shell() { return *shell_; }
  casement::Dispatcher& dispatcher() { return shell_->dispatcher(); }
  // The linked backend is GTK's: every window is one of its own.
  const casement::gtk::NativeWindow* window(std::string_view label) const {
    return static_cast<const casement::gtk::NativeWindow*>(shell_->windows().window(label));
  }
  std::vector<const casement::gtk::NativeWindow*> windows() const {
    std::vector<const casement::gtk::NativeWindow*> all;
    for (const auto& label : shell_->windows().windows()) all.push_back(window(label));
    return all;
  }

private:
  std::unique_ptr<casement::Shell> shell_;
};

// The test host: Casement with the given command handler (Vintrel's command table unless a test
// records calls) and the e2e context, whose `main` window opens the application-local origin.
std::unique_ptr<App> start_app(casement::CommandHandler handler = {},
                               casement::Builder builder = {});
// The same over another context; the builder as given.
std::unique_ptr<App> start_app(casement::Builder builder, casement::AppContext context);

// A server on 127.0.0.1 that stands in for a remote site: plain HTTP, or HTTPS with `certificate`.
class LoopbackServer {
public:
  explicit LoopbackServer(GTlsCertificate* certificate = nullptr);
  ~LoopbackServer();
  // Serves `body` as text/html at `path`.
  void page(const std::string& path, std::string body);
  // Any other answer at `path`: a status with extra headers (a redirect's Location, say).
  struct Response {
    unsigned status = 200;
    std::string content_type = "text/html; charset=utf-8";
    std::string body = {};
    std::vector<std::pair<std::string, std::string>> headers = {};
  };
  void respond(const std::string& path, Response response);
  std::string url(const std::string& path = "/") const;
  // Stops listening, so that connections to it are refused, and listens again on the same port:
  // false, with the reason on standard error, when another program took the port meanwhile.
  void close();
  bool reopen();
  const std::vector<std::string>& requests() const { return requests_; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, Response> responses_;
  std::vector<std::string> requests_;
  unsigned port_ = 0;
  bool tls_ = false;
};

}  // namespace e2e
