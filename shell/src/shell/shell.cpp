#include "shell.hpp"

#include "groups/groups.hpp"
#include "page_scripts/page_scripts.hpp"

#include <casement/invoke_message.hpp>
#include <casement/window_address.hpp>


namespace casement {

Shell::Shell(Builder& builder, AppContext context)
    : context_(std::move(context)),
      launcher_(std::move(builder.launcher())),
      page_scripts_(assemble_page_scripts(context_, builder.plugins())) {}

Shell::~Shell() { resources_.clear(); }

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

std::optional<RunError> Shell::create_windows() {
  const auto& config = context_.config;
  for (const auto& entry : config.app.windows) {
    if (!entry.create) continue;
    if (entry.parent && !backend_->window(*entry.parent))
      return RunError{"window \"" + entry.label + "\" names an unknown parent \"" +
                      *entry.parent + "\""};
    backend_->create_window(entry, entry.parent);
  }
  // Every web view exists before the first load starts a web process, so each process is told
  // of them all.
  for (const auto& entry : config.app.windows)
    if (backend::Webview* webview = entry.create ? backend_->webview(entry.label) : nullptr)
      webview->load(resolve_window_address(entry.url, config));
  return std::nullopt;
}

std::variant<std::unique_ptr<Shell>, RunError> Shell::start(Builder builder, AppContext context,
                                                            const backend::Platform& platform) {
  std::unique_ptr<Shell> shell(new Shell(builder, std::move(context)));
  auto made = platform.make_backend(*shell);
  if (auto* error = std::get_if<RunError>(&made)) return std::move(*error);
  shell->backend_ = std::move(std::get<std::unique_ptr<backend::Backend>>(made));
  if (!shell->launcher_) shell->launcher_ = platform.system_launcher();
  shell->last_closed_ = [backend = shell->backend_.get()] { backend->quit(0); };

  auto plugins = std::move(builder.plugins());
  for (auto& group : core_groups(*shell->backend_, platform.decode_image, shell->events_, shell->resources_,
                                   shell->context_))
    plugins.push_back(std::move(group));
  shell->dispatcher_ = std::make_unique<Dispatcher>(shell->context_.policy,
                                                    std::move(builder.handler()), std::move(plugins));
  shell->context_.assets.prepare(*shell);
  if (auto error = shell->create_windows()) return *error;
  return shell;
}

}  // namespace casement
