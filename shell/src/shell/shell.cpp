#include "shell.hpp"

#include "groups/groups.hpp"
#include "shell/window_icon.hpp"
#include "page_scripts/page_scripts.hpp"

#include "bridge/invoke_message.hpp"
#include "url/window_address.hpp"

#include <cstdio>


namespace casement {

Shell::Shell(Builder& builder, AppContext context)
    : context_(std::move(context)),
      launcher_(std::move(builder.launcher())),
      page_scripts_(assemble_page_scripts(context_, builder.plugins())) {}

Shell::~Shell() {
  resources_.clear();
  windows_.clear();
}

void Shell::window_closed(std::string_view label) {
  // The web views go with their window; `label` may go with it too.
  const auto gone = windows_.forget(label);
  // A window reported twice, or one the shell never had, ends nothing.
  if (gone.empty()) return;
  for (const auto& webview : gone) forget(webview);
  if (windows_.empty() && last_closed_) last_closed_();
}

void Shell::receive_call(std::string_view webview, std::variant<DecodedInvoke, std::string> message,
                         std::function<void(const Answer& answer)> reply) {
  if (auto* failure = std::get_if<std::string>(&message)) return reply(Answer::failure_text(*failure));
  auto& call = std::get<DecodedInvoke>(message);
  // A web view is labelled like its window.
  const std::string label(webview);
  dispatcher_->dispatch(Call{std::move(call.name), std::move(call.payload),
                             Caller{label, label, std::move(call.origin), std::move(call.url)},
                             [reply = std::move(reply)](std::optional<Answer> answer) {
                               // The dispatcher never hands back an empty answer.
                               if (answer) reply(*answer);
                             }});
}

void Shell::started_again(const std::string& activation_token) {
  const auto labels = windows_.windows();
  if (!labels.empty()) windows_.window(labels.front())->present(activation_token);
}

std::optional<RunError> Shell::create_windows() {
  const auto& config = context_.config;
  for (const auto& entry : config.app.windows) {
    if (!entry.create) continue;
    backend::Window* parent = entry.parent ? windows_.window(*entry.parent) : nullptr;
    if (entry.parent && !parent)
      return RunError{"window \"" + entry.label + "\" names an unknown parent \"" +
                      *entry.parent + "\""};
    auto made = backend_->create_window(entry, parent);
    // The other windows open all the same.
    if (auto* failure = std::get_if<std::string>(&made)) {
      std::fprintf(stderr, "casement: %s\n", failure->c_str());
      continue;
    }
    windows_.add(entry.label, std::get<backend::NewWindow>(std::move(made)));
  }
  // Every web view exists before the first load starts a web process, so each process is told
  // of them all.
  for (const auto& entry : config.app.windows)
    if (backend::Webview* webview = entry.create ? windows_.webview(entry.label) : nullptr)
      webview->load(resolve_window_address(entry.url, config));
  return std::nullopt;
}

Shell::Started Shell::start(Builder builder, AppContext context, const backend::Platform& platform) {
  // The icon decodes while the shell and the platform start; the first window waits for it.
  WindowIconDecoding icon(context.default_window_icon, platform.decode_image);
  std::unique_ptr<Shell> shell(new Shell(builder, std::move(context)));
  auto made = platform.make_backend(*shell);
  if (auto* error = std::get_if<RunError>(&made)) return std::move(*error);
  if (std::holds_alternative<backend::AlreadyRunning>(made)) return backend::AlreadyRunning{};
  shell->backend_ = std::move(std::get<std::unique_ptr<backend::Backend>>(made));
  shell->window_icon_ = icon.take();
  if (!shell->launcher_) shell->launcher_ = platform.system_launcher();
  shell->last_closed_ = [backend = shell->backend_.get()] { backend->quit(0); };

  auto plugins = std::move(builder.plugins());
  for (auto& group : core_groups(*shell->backend_, shell->windows_, platform.decode_image, shell->events_, shell->resources_,
                                   shell->context_))
    plugins.push_back(std::move(group));
  shell->dispatcher_ = std::make_unique<Dispatcher>(shell->context_.policy,
                                                    std::move(builder.handler()), std::move(plugins));
  shell->context_.assets.prepare(*shell);
  if (auto error = shell->create_windows()) return *error;
  return shell;
}

}  // namespace casement
