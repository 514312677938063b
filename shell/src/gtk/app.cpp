#include "app.hpp"

#include "bridge_end.hpp"
#include "certificate_errors.hpp"
#include "core_plugins.hpp"
#include "downloads.hpp"
#include "extension_location.hpp"
#include "sandbox.hpp"
#include "scheme.hpp"
#include "window.hpp"

#include <casement/asset_server.hpp>
#include <casement/scripts.hpp>
#include <casement/window_address.hpp>

#include <algorithm>

namespace casement::gtk {

App::App(AppContext context, Builder builder) : context_(std::move(context)) {
  // The global script interface first, then the record's plug-in scripts, then each plug-in's.
  if (context_.config.app.global_script_interface)
    page_scripts_.emplace_back(scripts::bridge);
  else
    page_scripts_.emplace_back();  // no global object: the extension installs nothing
  for (const auto& script : context_.plugin_scripts) page_scripts_.push_back(script);
  for (const auto& plugin : builder.plugins())
    for (auto& script : plugin->page_scripts()) page_scripts_.push_back(std::move(script));
  auto plugins = std::move(builder.plugins());
  for (auto& plugin : core_plugins(*this)) plugins.push_back(std::move(plugin));
  dispatcher_ = std::make_unique<Dispatcher>(context_.policy, std::move(builder.handler()),
                                             std::move(plugins));
  last_closed_ = [] { gtk_main_quit(); };
}

App::~App() {
  // Windows still open are destroyed here; their destroy handlers must not reach a dead App.
  auto windows = std::move(windows_);
  windows_.clear();
  for (auto& w : windows) {
    g_signal_handlers_disconnect_by_data(w.window, this);
    gtk_widget_destroy(GTK_WIDGET(w.window));
  }
}

const NativeWindow* App::window(std::string_view label) const {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [&](const NativeWindow& w) { return w.label == label; });
  return it == windows_.end() ? nullptr : &*it;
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
  GVariantBuilder scripts;
  g_variant_builder_init(&scripts, G_VARIANT_TYPE("as"));
  for (const auto& script : page_scripts_) g_variant_builder_add(&scripts, "s", script.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      web_context, g_variant_new("(sas)", std::string(local_origin).c_str(), &scripts));
  register_local_scheme(web_context, context_);
  return web_context;
}

void App::forget(GtkWindow* window) {
  std::erase_if(windows_, [&](const NativeWindow& w) { return w.window == window; });
  if (windows_.empty() && last_closed_) last_closed_();
}

std::optional<RunError> App::setup(const std::string& extension_directory) {
  extension_directory_ = extension_directory;
  context_.assets.prepare(*this);
  const auto& config = context_.config;
  for (const auto& entry : config.app.windows) {
    if (!entry.create) continue;
    GtkWindow* parent = nullptr;
    if (entry.parent) {
      const NativeWindow* owner = window(*entry.parent);
      if (!owner) return RunError{"window \"" + entry.label + "\" names an unknown parent \"" +
                                  *entry.parent + "\""};
      parent = owner->window;
    }
    auto created = create_window(entry, web_context(entry.incognito), context_.default_window_icon,
                                 parent, resolve_window_address(entry.url, config));
    connect_bridge(created.webview, created.label, *dispatcher_);
    g_signal_connect_swapped(created.window, "destroy",
                             G_CALLBACK(+[](App* app, GtkWindow* window) { app->forget(window); }),
                             this);
    windows_.push_back(std::move(created));
  }
  return std::nullopt;
}

std::variant<std::unique_ptr<App>, RunError> App::start(Builder builder, AppContext context) {
  const auto extension_directory = find_extension_directory();
  if (!extension_directory)
    return RunError{"the web-process extension (casement-extension/libcasement-extension.so) "
                    "was not found beside the executable"};
  std::unique_ptr<App> app(new App(std::move(context), std::move(builder)));
  // Pages from the network are untrusted: keep their processes in the engine's sandbox wherever
  // the system can make one, and say so plainly where it cannot.
  if (auto reason = sandbox_unavailable(engine_bwrap))
    g_warning("casement: web pages run without the sandbox: %s", reason->c_str());
  else
    app->sandboxed_ = true;
  if (auto error = app->setup(*extension_directory)) return *error;
  return app;
}

}  // namespace casement::gtk
