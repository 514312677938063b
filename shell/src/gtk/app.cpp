#include "app.hpp"

#include "bridge_end.hpp"
#include "certificate_errors.hpp"
#include "core_plugins.hpp"
#include "downloads.hpp"
#include "extension_location.hpp"
#include "navigation_policy.hpp"
#include "sandbox.hpp"
#include "scheme.hpp"
#include "window.hpp"

#include <casement/asset_server.hpp>
#include <casement/caller_rule.hpp>
#include <casement/scripts.hpp>
#include <casement/window_address.hpp>

#include <algorithm>

namespace casement::gtk {

App::App(AppContext context, Builder builder)
    : context_(std::move(context)),
      launcher_(builder.launcher() ? std::move(builder.launcher()) : opener::platform_launcher()) {
  // The global script interface first, then the record's plug-in scripts, then each plug-in's.
  // Without the global object the extension installs nothing.
  page_scripts_.push_back(
      {context_.config.app.global_script_interface ? std::string(scripts::bridge) : "", {}});
  for (const auto& script : context_.plugin_scripts) page_scripts_.push_back({script, {}});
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
  // Each web process learns the windows as they are when it starts.
  g_signal_connect(web_context, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* web_context, App* app) {
                     webkit_web_context_set_web_extensions_initialization_user_data(
                         web_context, app->extension_data());
                   }),
                   this);
  register_local_scheme(web_context, context_);
  return web_context;
}

// What the web-process extension needs: the page scripts with the command that gates each, and
// for every web view (by page id) who may call each gating command.
GVariant* App::extension_data() const {
  GVariantBuilder scripts;
  g_variant_builder_init(&scripts, G_VARIANT_TYPE("a(ss)"));
  std::vector<std::string_view> gates;
  for (const auto& script : page_scripts_) {
    g_variant_builder_add(&scripts, "(ss)", script.source.c_str(), script.for_callers_of.c_str());
    const std::string_view gate = script.for_callers_of;
    if (!gate.empty() && std::find(gates.begin(), gates.end(), gate) == gates.end())
      gates.push_back(gate);
  }
  const auto patterns = [](const std::vector<Glob>& globs) {
    GVariantBuilder texts;
    g_variant_builder_init(&texts, G_VARIANT_TYPE("as"));
    for (const auto& glob : globs) g_variant_builder_add(&texts, "s", glob.pattern().c_str());
    return g_variant_builder_end(&texts);
  };
  GVariantBuilder rules;
  g_variant_builder_init(&rules, G_VARIANT_TYPE("a(tsbasas)"));
  for (const auto& window : windows_)
    for (std::string_view gate : gates) {
      const auto rule = caller_rule(context_.policy, gate, window.label);
      g_variant_builder_add(&rules, "(tsb@as@as)", webkit_web_view_get_page_id(window.webview),
                            std::string(gate).c_str(), rule.local, patterns(rule.remote_allow),
                            patterns(rule.remote_deny));
    }
  return g_variant_new("(a(ss)a(tsbasas))", &scripts, &rules);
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
                                 parent);
    connect_bridge(created.webview, created.label, *dispatcher_);
    follow_navigation_policy(created.webview, *launcher_);
    g_signal_connect_swapped(created.window, "destroy",
                             G_CALLBACK(+[](App* app, GtkWindow* window) { app->forget(window); }),
                             this);
    windows_.push_back(std::move(created));
  }
  // Every web view exists before the first load starts a web process, so each process is told
  // of them all.
  for (const auto& entry : config.app.windows)
    if (const NativeWindow* created = entry.create ? window(entry.label) : nullptr)
      webkit_web_view_load_uri(created->webview, resolve_window_address(entry.url, config).c_str());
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
