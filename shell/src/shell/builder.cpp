/*
 * Collects the plugins, command handler and launcher by move, each setter returning the builder
 * for chaining; until a handler is set, the default returns false for every command.
 */
#include <casement/builder.hpp>

namespace casement {

Builder::Builder() : handler_([](CommandRequest) { return false; }) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::launcher(std::unique_ptr<opener::Launcher> launcher) {
  launcher_ = std::move(launcher);
  return *this;
}

}  // namespace casement
