#include "app.hpp"

#include "bridge_end.hpp"
#include "certificate_errors.hpp"
#include "platform_directories.hpp"
#include "downloads.hpp"
#include "extension_location.hpp"
#include "navigation_policy.hpp"
#include "sandbox.hpp"
#include "scheme.hpp"
#include "status_notifier.hpp"
#include "window.hpp"

#include "backend/platform.hpp"
#include "page_scripts/page_scripts.hpp"

#include <casement/window_address.hpp>

#include <algorithm>

namespace casement::gtk {

App::App(backend::Host& host, std::string extension_directory, bool sandboxed)
    : host_(host), extension_directory_(std::move(extension_directory)), sandboxed_(sandboxed) {
  // The engine's network process takes longer to come up than the shell takes to set its windows
  // up: start it, and the name lookup of the first window's site, before them.
  if (const auto site = first_site(host_.context().config))
    webkit_web_context_prefetch_dns(web_context(site->incognito), site->host.c_str());
}

App::~App() {
  // Windows still open are destroyed here; their handlers must not reach a dead App.
  auto windows = std::move(windows_);
  windows_.clear();
  for (auto& w : windows) {
    g_signal_handlers_disconnect_by_data(w->window, this);
    g_signal_handlers_disconnect_by_data(w->webview, this);
    gtk_widget_destroy(GTK_WIDGET(w->window));
  }
}

NativeWindow* App::native_window(std::string_view label) const {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w->label == label; });
  return it == windows_.end() ? nullptr : it->get();
}

std::vector<std::string> App::windows() const {
  std::vector<std::string> labels;
  for (const auto& w : windows_) labels.push_back(w->label);
  return labels;
}

int App::run() {
  gtk_main();
  return status_;
}

void App::quit(int status) {
  status_ = status;
  gtk_main_quit();
}

std::unique_ptr<const PlatformDirectories> App::directories() const { return xdg_directories(); }

std::variant<std::unique_ptr<backend::TrayIcon>, std::string> App::create_tray_icon(
    backend::TrayIconSettings settings, backend::TrayClicked clicked) {
  return create_status_notifier_item(std::move(settings), std::move(clicked), [this] { quit(0); },
                                     ++trays_made_);
}

WebKitWebContext* App::web_context(bool ephemeral) {
  auto& slot = ephemeral ? ephemeral_context_ : shared_context_;
  if (slot) return slot.get();
  slot.reset(ephemeral ? webkit_web_context_new_ephemeral() : webkit_web_context_new());
  WebKitWebContext* web_context = slot.get();
  if (sandboxed_) sandbox_web_processes(web_context, extension_directory_);
  fail_certificate_errors(web_context);
  guard_downloads(web_context);
  webkit_web_context_set_web_extensions_directory(web_context, extension_directory_.c_str());
  // Each web process learns the windows as they are when it starts.
  g_signal_connect(web_context, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* web_context, App* app) {
                     webkit_web_context_set_web_extensions_initialization_user_data(
                         web_context, app->extension_data());
                   }),
                   this);
  register_local_scheme(web_context, host_.context());
  return web_context;
}

// What the web-process extension needs: the page scripts with the command that gates each, and
// for every web view (by page id) who may call each gating command.
GVariant* App::extension_data() const {
  GVariantBuilder scripts;
  g_variant_builder_init(&scripts, G_VARIANT_TYPE("a(ss)"));
  for (const auto& script : host_.page_scripts())
    g_variant_builder_add(&scripts, "(ss)", script.source.c_str(), script.for_callers_of.c_str());
  const auto patterns = [](const std::vector<Glob>& globs) {
    GVariantBuilder texts;
    g_variant_builder_init(&texts, G_VARIANT_TYPE("as"));
    for (const auto& glob : globs) g_variant_builder_add(&texts, "s", glob.pattern().c_str());
    return g_variant_builder_end(&texts);
  };
  GVariantBuilder rules;
  g_variant_builder_init(&rules, G_VARIANT_TYPE("a(tsbasas)"));
  for (const auto& window : windows_)
    for (const auto& [command, rule] :
         script_gates(host_.page_scripts(), host_.context().policy, window->label).gates)
      g_variant_builder_add(&rules, "(tsb@as@as)", webkit_web_view_get_page_id(window->webview),
                            command.c_str(), rule.local, patterns(rule.remote_allow),
                            patterns(rule.remote_deny));
  return g_variant_new("(a(ss)a(tsbasas))", &scripts, &rules);
}

void App::forget(GtkWindow* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const auto& w) { return w->window == window; });
  if (it == windows_.end()) return;
  // The web view goes with its window.
  const std::string label = (*it)->label;
  windows_.erase(it);
  host_.webview_gone(label);
  if (windows_.empty()) host_.last_window_closed();
}

void App::create_window(const WindowConfig& entry, const std::optional<std::string>& parent) {
  const NativeWindow* owner = parent ? native_window(*parent) : nullptr;
  auto created = gtk::create_window(entry, web_context(entry.incognito),
                                    host_.context().default_window_icon,
                                    owner ? owner->window : nullptr);
  connect_bridge(created.webview, created.label, host_);
  follow_navigation_policy(created.webview, host_.launcher());
  g_signal_connect_swapped(created.window, "destroy",
                           G_CALLBACK(+[](App* app, GtkWindow* window) { app->forget(window); }),
                           this);
  // A new document has none of the old one's listeners.
  g_signal_connect(created.webview, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* webview, WebKitLoadEvent load, App* app) {
                     if (load != WEBKIT_LOAD_COMMITTED) return;
                     for (const auto& w : app->windows_)
                       if (w->webview == webview) return app->host_.document_committed(w->label);
                   }),
                   this);
  windows_.push_back(std::make_unique<NativeWindow>(std::move(created)));
  windows_.back()->quit = [this] { quit(0); };
}

}  // namespace casement::gtk

namespace casement::backend {

std::variant<std::unique_ptr<Backend>, RunError> make_backend(Host& host) {
  // The identifier names the program, so the desktop matches its windows to the installed
  // entry: WM_CLASS on X11, the app id on Wayland.
  const std::string& identifier = host.context().config.identifier;
  // Bubblewrap runs while GTK initialises; its verdict is taken before the first web context.
  gtk::SandboxProbe sandbox_probe(gtk::engine_bwrap);
  g_set_prgname(identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return RunError{"cannot open a display"};
  gdk_set_program_class(identifier.c_str());
  if (const auto& name = host.context().config.product_name) g_set_application_name(name->c_str());
  auto extension_directory = gtk::find_extension_directory();
  if (auto* error = std::get_if<RunError>(&extension_directory)) return std::move(*error);
  // Pages from the network are untrusted: keep their processes in the engine's sandbox wherever
  // the system can make one, and say so plainly where it cannot.
  const auto reason = std::move(sandbox_probe).verdict();
  if (reason) g_warning("casement: web pages run without the sandbox: %s", reason->c_str());
  return std::make_unique<gtk::App>(host, std::get<std::string>(std::move(extension_directory)),
                                    !reason);
}

}  // namespace casement::backend
