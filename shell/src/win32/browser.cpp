#include "browser.hpp"

#include "callback.hpp"
#include "engine_text.hpp"
#include "environment_options.hpp"
#include "runtime_loader.hpp"
#include "start_up.hpp"
#include "utf8.hpp"
#include "web_view.hpp"

#include "page_requests/notifications.hpp"

#include <objbase.h>

#include <optional>
#include <utility>

namespace casement::win32 {
namespace {

// The thread's single-threaded apartment, which the engine's objects need; left when the browser
// goes, if it was entered here.
class Apartment {
public:
  static std::variant<Apartment, RunError> enter() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(result))
      return RunError{"WebView2 runtime not started: this thread has no single-threaded COM "
                      "apartment (" + hresult_text(result) + ")"};
    return Apartment();
  }
  Apartment(Apartment&& other) noexcept : entered_(std::exchange(other.entered_, false)) {}
  Apartment& operator=(Apartment&&) = delete;
  ~Apartment() {
    if (entered_) CoUninitialize();
  }

private:
  Apartment() = default;
  bool entered_ = true;
};

// What the engine answered to the request for an environment.
struct EnvironmentAnswer {
  HRESULT result = E_PENDING;
  ComPtr<ICoreWebView2Environment> environment;
};

class StartedBrowser final : public Browser {
public:
  StartedBrowser(Apartment apartment, Runtime runtime, ComPtr<ICoreWebView2Environment> environment,
                 backend::Host& host, NotificationRule notifications)
      : apartment_(std::move(apartment)), runtime_(std::move(runtime)),
        environment_(std::move(environment)), host_(host),
        notifications_(std::move(notifications)) {}

  std::unique_ptr<BrowserView> make_view(HWND window, const WindowConfig& entry) override {
    return make_web_view(environment_, host_, window, entry, notifications_,
                         start_up_.running() ? &start_up_ : nullptr);
  }
  std::optional<RunError> start_failure() const override { return start_up_.failure(); }

private:
  // In this order, so that they go in the reverse one: the environment before the engine DLL
  // whose code it is, and both before the apartment.
  Apartment apartment_;
  Runtime runtime_;
  ComPtr<ICoreWebView2Environment> environment_;
  backend::Host& host_;
  NotificationRule notifications_;
  StartUp start_up_;
};

// Runs this thread's messages until `answered` holds. A quit message on the way means the program
// is ending: it is posted again for the event loop, and the wait fails.
std::optional<RunError> pump_until(const std::optional<EnvironmentAnswer>& answered) {
  MSG message;
  while (!answered) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return RunError{"WebView2 runtime not started: the program was asked to quit before the "
                      "runtime's environment was made"};
    }
    if (got == -1)
      return RunError{"WebView2 runtime not started: no messages while waiting for its "
                      "environment (Windows error " + std::to_string(GetLastError()) + ")"};
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<Browser>, RunError> start_browser(backend::Host& host) {
  auto apartment = Apartment::enter();
  if (auto* error = std::get_if<RunError>(&apartment)) return std::move(*error);
  auto runtime = load_runtime();
  if (auto* error = std::get_if<RunError>(&runtime)) return std::move(*error);
  auto folder = user_data_folder(wide(host.context().config.identifier));
  if (auto* error = std::get_if<RunError>(&folder)) return std::move(*error);

  // Filled by the engine, on this thread; the handler may outlive this call if the engine keeps
  // it, so it holds the answer by a shared owner.
  auto answered = std::make_shared<std::optional<EnvironmentAnswer>>();
  auto handler = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [answered](HRESULT result, ICoreWebView2Environment* environment) {
        *answered = EnvironmentAnswer{result, ComPtr<ICoreWebView2Environment>(environment)};
        return S_OK;
      });
  const auto& loaded = std::get<Runtime>(runtime);
  const auto options = local_origin_options(wide(runtime::to_string(loaded.version())), {});
  const HRESULT asked = loaded.create_environment(std::get<std::wstring>(folder), options.Get(),
                                                  handler.Get());
  if (FAILED(asked))
    return RunError{"WebView2 runtime not started: " + std::string(runtime_engine_export) +
                    " refused to make an environment (" + hresult_text(asked) + ")"};
  if (auto error = pump_until(*answered)) return std::move(*error);

  auto answer = std::move(**answered);
  if (FAILED(answer.result) || !answer.environment)
    return RunError{"WebView2 runtime not started: its environment could not be made (" +
                    hresult_text(FAILED(answer.result) ? answer.result : E_POINTER) + ")"};
  // The engine's profile is the application's data folder: the answers file sits beside it.
  NotificationRule notifications{notification_site(host.context().config),
                                 notification_answers_file(utf8(std::get<std::wstring>(folder)))};
  return std::unique_ptr<Browser>(new StartedBrowser(
      std::get<Apartment>(std::move(apartment)), std::get<Runtime>(std::move(runtime)),
      std::move(answer.environment), host, std::move(notifications)));
}

}  // namespace casement::win32
