#pragma once

#include <casement/command.hpp>
#include <casement/context.hpp>
#include <casement/opener.hpp>
#include <casement/plugin.hpp>

#include <memory>
#include <string>
#include <vector>

namespace casement {

// Why building or running the application failed.
struct RunError {
  std::string message;
};

// Collects what the application is made of before it is built: plug-ins and one command handler.
class Builder {
public:
  // No plug-ins; a command handler that declines every command.
  Builder();

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  // Replaces the command handler; the previous one is discarded.
  Builder& invoke_handler(CommandHandler handler);
  // What opens the links and pop-ups a user asks for in the system's browser or mail program;
  // the desktop's default handlers unless set.
  Builder& launcher(std::unique_ptr<opener::Launcher> launcher);

  // Builds the application from the context and runs its event loop on the calling thread. When
  // the loop ends the process ends with the loop's status, so this returns only with a failure.
  [[nodiscard]] RunError run(AppContext context) &&;

  std::vector<std::unique_ptr<Plugin>>& plugins() { return plugins_; }
  CommandHandler& handler() { return handler_; }
  std::unique_ptr<opener::Launcher>& launcher() { return launcher_; }

private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  std::unique_ptr<opener::Launcher> launcher_;
};

}  // namespace casement
