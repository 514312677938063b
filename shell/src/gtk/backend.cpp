#include "backend.hpp"

#include "bridge_end.hpp"
#include "certificate_errors.hpp"
#include "platform_directories.hpp"
#include "downloads.hpp"
#include "extension_location.hpp"
#include "navigation_policy.hpp"
#include "notifications.hpp"
#include "sandbox.hpp"
#include "scheme.hpp"
#include "single_instance.hpp"
#include "site_data.hpp"
#include "spelling.hpp"
#include "status_notifier.hpp"
#include "window.hpp"

#include "backend/platform.hpp"
#include "page_scripts/page_scripts.hpp"
#include "shell/window_registry.hpp"

#include "url/window_address.hpp"

namespace casement::gtk {

GtkBackend::GtkBackend(backend::Host& host, std::string extension_directory, bool sandboxed,
                       GObjectPtr<GApplication> instance)
    : host_(host),
      instance_(std::move(instance)),
      extension_directory_(std::move(extension_directory)),
      sandboxed_(sandboxed) {
  // A later start of the application asks this one to show itself, and ends.
  if (instance_)
    g_signal_connect(instance_.get(), "activate",
                     G_CALLBACK(+[](GApplication* instance, gpointer host) {
                       static_cast<backend::Host*>(host)->started_again(activation_token(instance));
                     }),
                     &host_);
  // The engine's network process takes longer to come up than the shell takes to set its windows
  // up: start it, and the name lookup of the first window's site, before them.
  if (const auto site = first_site(host_.context().config))
    webkit_web_context_prefetch_dns(web_context(site->incognito), site->host.c_str());
}

GtkBackend::~GtkBackend() {
  if (instance_) g_signal_handlers_disconnect_by_data(instance_.get(), &host_);
}

int GtkBackend::run() {
  gtk_main();
  return status_;
}

void GtkBackend::quit(int status) {
  status_ = status;
  gtk_main_quit();
}

std::unique_ptr<const PlatformDirectories> GtkBackend::directories() const { return xdg_directories(); }

std::variant<std::unique_ptr<backend::TrayIcon>, std::string> GtkBackend::create_tray_icon(
    backend::TrayIconSettings settings, backend::TrayClicked clicked) {
  return create_status_notifier_item(std::move(settings), std::move(clicked), [this] { quit(0); },
                                     ++trays_made_);
}

WebKitWebContext* GtkBackend::web_context(bool ephemeral) {
  auto& slot = ephemeral ? ephemeral_context_ : shared_context_;
  if (slot) return slot.get();
  slot.reset(ephemeral ? webkit_web_context_new_ephemeral()
                       : site_data_context(host_.context().config.identifier));
  WebKitWebContext* web_context = slot.get();
  if (sandboxed_) sandbox_web_processes(web_context, extension_directory_);
  fail_certificate_errors(web_context);
  guard_downloads(web_context);
  check_spelling(web_context);
  serve_notifications(web_context, host_.context().config, !ephemeral);
  webkit_web_context_set_web_extensions_directory(web_context, extension_directory_.c_str());
  // Each web process learns the windows as they are when it starts.
  g_signal_connect(web_context, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* web_context, GtkBackend* backend) {
                     webkit_web_context_set_web_extensions_initialization_user_data(
                         web_context, backend->extension_data());
                   }),
                   this);
  register_local_scheme(web_context, host_.context());
  return web_context;
}

// What the web-process extension needs: the page scripts with the command that gates each, and
// for every web view (by page id) who may call each gating command.
GVariant* GtkBackend::extension_data() const {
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
  const WindowRegistry& windows = host_.windows();
  for (const auto& label : windows.windows()) {
    // Every window here is one this backend made.
    const auto& window = static_cast<const NativeWindow&>(*windows.window(label));
    for (const auto& [command, rule] :
         script_gates(host_.page_scripts(), host_.context().policy, label).gates)
      g_variant_builder_add(&rules, "(tsb@as@as)", webkit_web_view_get_page_id(window.webview),
                            command.c_str(), rule.local, patterns(rule.remote_allow),
                            patterns(rule.remote_deny));
  }
  return g_variant_new("(a(ss)a(tsbasas))", &scripts, &rules);
}

std::variant<backend::NewWindow, std::string> GtkBackend::create_window(
    const WindowConfig& entry, backend::Window* parent) {
  GtkWindow* owner = parent ? static_cast<NativeWindow*>(parent)->window : nullptr;
  auto window = gtk::create_window(entry, web_context(entry.incognito), host_.window_icon(), owner);
  connect_bridge(window->webview, window->label, host_);
  follow_navigation_policy(window->webview, host_.launcher());
  follow_notifications(*window);
  window->report_to(host_);
  window->quit = [this] { quit(0); };
  NativeWindow& made = *window;
  return backend::NewWindow{std::move(window), &made};
}

}  // namespace casement::gtk

namespace casement::backend {

MadeBackend make_backend(Host& host) {
  // The identifier names the program, so the desktop matches its windows to the installed
  // entry: WM_CLASS on X11, the app id on Wayland.
  const std::string& identifier = host.context().config.identifier;
  g_set_prgname(identifier.c_str());
  // Before anything else starts: a second start only wakes the first.
  auto instance = gtk::claim_instance(identifier);
  if (std::holds_alternative<AlreadyRunning>(instance)) return AlreadyRunning{};
  // Bubblewrap runs while GTK initialises; its verdict is taken before the first web context.
  gtk::SandboxProbe sandbox_probe(gtk::engine_bwrap);
  if (!gtk_init_check(nullptr, nullptr)) return RunError{"cannot open a display"};
  gdk_set_program_class(identifier.c_str());
  if (const auto& name = host.context().config.product_name) g_set_application_name(name->c_str());
  auto extension_directory = gtk::find_extension_directory();
  if (auto* error = std::get_if<RunError>(&extension_directory)) return std::move(*error);
  // Pages from the network are untrusted: keep their processes in the engine's sandbox wherever
  // the system can make one, and say so plainly where it cannot.
  const auto reason = std::move(sandbox_probe).verdict();
  if (reason) g_warning("casement: web pages run without the sandbox: %s", reason->c_str());
  return std::make_unique<gtk::GtkBackend>(
      host, std::get<std::string>(std::move(extension_directory)), !reason,
      std::get<gtk::GObjectPtr<GApplication>>(std::move(instance)));
}

}  // namespace casement::backend
