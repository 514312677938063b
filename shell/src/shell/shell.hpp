#pragma once

#include "backend/platform.hpp"
#include "events/listeners.hpp"
#include "resources/resource_table.hpp"
#include "shell/window_registry.hpp"

#include <casement/builder.hpp>
#include <casement/context.hpp>
#include "bridge/dispatcher.hpp"
#include <casement/opener.hpp>

#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace casement {

// The running application, whatever the platform: owns the context, the launcher, the page
// scripts, the dispatcher with the shell's own command groups, the event listeners and the
// backend. Lives on the thread that runs the event loop.
class Shell final : public backend::Host {
public:
  // Builds the shell on `platform`, makes the record's windows and starts their first loads;
  // AlreadyRunning, with nothing made, when the application runs in another process.
  using Started = std::variant<std::unique_ptr<Shell>, backend::AlreadyRunning, RunError>;
  static Started start(Builder builder, AppContext context, const backend::Platform& platform);
  // On the platform this program links.
  static Started start(Builder builder, AppContext context);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Runs the event loop; its status.
  int run() { return backend_->run(); }

  backend::Backend& backend() { return *backend_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  const EventListeners& events() const { return events_; }
  const ResourceTable& resources() const { return resources_; }
  // Called when the last window has closed; by default it ends the event loop with status 0.
  void on_last_window_closed(std::function<void()> action) { last_closed_ = std::move(action); }

  const AppContext& context() const override { return context_; }
  const RgbaImage* window_icon() const override { return window_icon_ ? &*window_icon_ : nullptr; }
  const std::vector<PageScript>& page_scripts() const override { return page_scripts_; }
  opener::Launcher& launcher() override { return *launcher_; }
  void receive_call(std::string_view webview, std::variant<DecodedInvoke, std::string> message,
                    std::function<void(const Answer& answer)> reply) override;
  // What a document registered or made goes with it.
  void document_committed(std::string_view webview) override { forget(webview); }
  void window_closed(std::string_view label) override;
  const WindowRegistry& windows() const override { return windows_; }
  WindowRegistry& windows() { return windows_; }
  // The person started the application again: the window made first that is still open comes
  // to the front, the one they know.
  void started_again(const std::string& activation_token) override;

private:
  Shell(Builder& builder, AppContext context);
  std::optional<RunError> create_windows();
  void forget(std::string_view webview) {
    events_.forget(webview);
    resources_.forget(webview);
  }

  AppContext context_;
  // Before the backend and the windows, which show these pixels in place.
  std::optional<RgbaImage> window_icon_;
  std::unique_ptr<opener::Launcher> launcher_;
  std::vector<PageScript> page_scripts_;
  EventListeners events_;
  ResourceTable resources_;
  std::function<void()> last_closed_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<backend::Backend> backend_;
  // After the backend, so that the windows go before it does.
  WindowRegistry windows_;
};

}  // namespace casement
