#include "web_view.hpp"

#include "callback.hpp"
#include "context_menu.hpp"
#include "desktop.hpp"
#include "document_scripts.hpp"
#include "downloads.hpp"
#include "engine_text.hpp"
#include "error_pages.hpp"
#include "event_tokens.hpp"
#include "frame_bridge.hpp"
#include "local_scheme.hpp"
#include "navigation_policy.hpp"
#include "page_permissions.hpp"
#include "posted_work.hpp"
#include "utf8.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace casement::win32 {
namespace {

void warn(const std::string& text) { std::fprintf(stderr, "casement: %s\n", text.c_str()); }

class WebView final : public BrowserView {
public:
  WebView(ComPtr<ICoreWebView2Environment> environment, backend::Host& host, HWND window,
          const WindowConfig& entry, NotificationRule notifications, StartUp* start_up)
      : environment_(std::move(environment)), host_(host), window_(window), label_(entry.label),
        devtools_(entry.devtools.value_or(false)), entry_(entry),
        notifications_(std::move(notifications)), start_up_(start_up),
        self_(std::make_shared<WebView*>(this)) {
    GetClientRect(window_, &bounds_);
    make_controller();
  }
  ~WebView() override { close(); }

  std::string window_label() const override { return label_; }

  backend::Rect bounds() const override {
    const double by = scale();
    const auto logical = [by](LONG pixels) { return static_cast<int>(std::lround(pixels / by)); };
    return {{logical(bounds_.left), logical(bounds_.top)},
            {logical(bounds_.right - bounds_.left), logical(bounds_.bottom - bounds_.top)}};
  }

  // The window's own: a screen's device context gives the system's DPI, not its monitor's.
  double scale() const override { return window_scale(window_); }

  // The engine can open its inspector but offers no call to close it: the inspector's own window
  // closes it.
  bool toggle_devtools() override {
    if (!devtools_) return false;
    when_ready([](ICoreWebView2* webview) { webview->OpenDevToolsWindow(); });
    return true;
  }

  void load(const std::string& url) override {
    address_ = url;
    when_ready([this, url](ICoreWebView2* webview) {
      const HRESULT asked = webview->Navigate(wide(url).c_str());
      if (FAILED(asked))
        return failed("the engine refused to load " + url + " (" + hresult_text(asked) + ")");
      // The first page is on its way: what fails from here shows in the window.
      if (auto* start_up = std::exchange(start_up_, nullptr)) start_up->first_load_started();
    });
  }

  void run_script(const std::string& script) override {
    when_ready([script = wide(script)](ICoreWebView2* webview) {
      // Nothing comes back to the caller; the engine still gets a handler to answer.
      webview->ExecuteScript(script.c_str(),
                             callback<ICoreWebView2ExecuteScriptCompletedHandler>(
                                 [](HRESULT, LPCWSTR) { return S_OK; })
                                 .Get());
    });
  }

  void fit(const RECT& client) override {
    bounds_ = client;
    if (controller_) controller_->put_Bounds(client);
  }

  void moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }

  void focus() override {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }

  void close() override {
    if (!*self_) return;
    *self_ = nullptr;
    let_go_of_engine();
  }

private:
  using Action = std::function<void(ICoreWebView2*)>;

  // During the start-up the failure ends the program; later it leaves the window without a page.
  void failed(const std::string& what) {
    const std::string text = "window \"" + label_ + "\": " + what;
    if (start_up_) start_up_->fail(RunError{"WebView2 web view not started: " + text});
    else warn(text);
  }

  // Done now when the web view is ready, else kept, in order, until it is.
  void when_ready(Action action) {
    if (ready()) action(webview_.Get());
    else pending_.push_back(std::move(action));
  }
  bool ready() const { return webview_ && scripts_to_add_ == 0; }

  void run_pending() {
    auto pending = std::exchange(pending_, {});
    for (auto& action : pending) {
      if (!webview_) return;  // closed by one of them
      action(webview_.Get());
    }
  }

  // Asks the engine for this view's controller; created() gets it.
  void make_controller() {
    const auto self = self_;
    const HRESULT asked = environment_->CreateCoreWebView2Controller(
        window_, callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                     [self](HRESULT result, ICoreWebView2Controller* controller) {
                       if (WebView* view = *self) view->created(result, controller);
                       // The view was closed while the engine was making it.
                       else if (controller) controller->Close();
                       return S_OK;
                     })
                     .Get());
    if (FAILED(asked))
      failed("the engine refused to make its controller (" + hresult_text(asked) + ")");
  }

  // What the view holds of the engine goes; handlers still registered are removed first.
  void let_go_of_engine() {
    pending_.clear();
    bridge_.reset();
    tokens_.remove_all();
    webview_.Reset();
    if (auto controller = std::exchange(controller_, {})) controller->Close();
  }

  // The engine's browser process ended and closed this view with it (ProcessFailed,
  // COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED): the window gets one new view from
  // the same environment, which binds a new browser process, at the address it had. A second
  // end leaves the window without a page: nothing retries by itself.
  void browser_exited() {
    if (!*self_) return;  // the window closed meanwhile
    // Answers the old engine still owes go nowhere.
    *self_ = nullptr;
    self_ = std::make_shared<WebView*>(this);
    let_go_of_engine();
    const std::string window = "window \"" + label_ + "\": ";
    if (std::exchange(made_again_, true))
      return warn(window + "the engine's browser process ended again; the window stays without its page");
    warn(window + "the engine's browser process ended; a new web view loads " + address_);
    make_controller();
    load(address_);
  }

  void created(HRESULT result, ICoreWebView2Controller* controller) {
    ICoreWebView2* webview = nullptr;
    HRESULT got = E_POINTER;
    if (SUCCEEDED(result) && controller) got = controller->get_CoreWebView2(&webview);
    if (!webview) {
      if (controller) controller->Close();
      return failed(FAILED(result) ? "the engine failed to make its controller (" +
                                         hresult_text(result) + ")"
                                   : "the engine's controller gave no web view (" +
                                         hresult_text(FAILED(got) ? got : E_POINTER) + ")");
    }
    controller_ = ComPtr<ICoreWebView2Controller>(controller);
    webview_ = ComPtr<ICoreWebView2>::adopt(webview);
    controller_->put_Bounds(bounds_);
    paint_background();
    apply_settings();
    listen(webview);
    take_menu_keys();
    // The window was shown, and given the keyboard, before the engine had its view.
    if (GetFocus() == window_) focus();
    add_document_scripts();
  }

  // Keys pressed while the page has the keyboard go to the engine, not to the window's loop: the
  // bar's combinations among them are the window's. The engine waits on this handler, so the
  // window only posts the command; other keys, the engine's own among them, go on to the engine.
  void take_menu_keys() {
    tokens_.listen(controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                   &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
                   [window = window_](ICoreWebView2Controller*,
                                     ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                     auto kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
                     UINT key = 0;
                     INT key_data = 0;
                     args->get_KeyEventKind(&kind);
                     if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
                         kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN)
                       return S_OK;
                     args->get_VirtualKey(&key);
                     args->get_KeyEventLParam(&key_data);
                     if (SendMessageW(window, menu_key_message, key, key_data) == 1)
                       args->put_Handled(TRUE);
                     return S_OK;
                   });
  }

  void listen(ICoreWebView2* webview) {
    launches_ = std::make_unique<Launches>(host_.launcher());
    bridge_ = std::make_unique<FrameBridge>(host_, *launches_, label_, webview);
    downloads_ = std::make_unique<Downloads>(window_, launches_->gate());
    downloads_->listen(webview, tokens_);
    serve_local_origin(webview, environment_, host_.context(), tokens_);
    tokens_.listen(webview, &ICoreWebView2::add_NavigationStarting,
                   &ICoreWebView2::remove_NavigationStarting,
                   [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                     UINT64 id = 0;
                     args->get_NavigationId(&id);
                     downloads_->navigation(args);
                     if (launches_->navigation(args, std::nullopt)) bridge_->top_navigation_started(id);
                     return S_OK;
                   });
    tokens_.listen(webview, &ICoreWebView2::add_NavigationCompleted,
                   &ICoreWebView2::remove_NavigationCompleted,
                   [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                     UINT64 id = 0;
                     args->get_NavigationId(&id);
                     bridge_->top_navigation_ended(id);
                     return S_OK;
                   });
    // The engine's word that a new document replaces the old: a navigation that becomes a
    // download or waits on a sign-in prompt never gets here.
    tokens_.listen(webview, &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
                   [this](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) {
                     UINT64 id = 0;
                     args->get_NavigationId(&id);
                     bridge_->top_content_loading(id);
                     downloads_->page_changed();
                     // The address a new view would load; the error page's document is none.
                     auto source = engine_string([&](LPWSTR* out) { return sender->get_Source(out); });
                     if (source && *source != error_page_document) address_ = std::move(*source);
                     return S_OK;
                   });
    // Carried out from the loop: the old view is released and a new one made, which the engine's
    // own handler must not see done under it.
    tokens_.listen(webview, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
                   [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                     auto kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
                     args->get_ProcessFailedKind(&kind);
                     if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED &&
                         !later_.post([this] { browser_exited(); }))
                       warn("window \"" + label_ + "\": the engine's browser process ended");
                     return S_OK;
                   });
    tokens_.listen(webview, &ICoreWebView2::add_NewWindowRequested,
                   &ICoreWebView2::remove_NewWindowRequested,
                   [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                     launches_->new_window(args);
                     return S_OK;
                   });
    tokens_.listen(webview, &ICoreWebView2::add_PermissionRequested,
                   &ICoreWebView2::remove_PermissionRequested,
                   [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                     answer_permission(args, notifications_);
                     return S_OK;
                   });
    offer_context_menu(webview, environment_, window_, devtools_, host_.launcher(), tokens_);
    show_error_pages(webview, tokens_);
  }

  // Every page script, in order, before the first navigation: loads wait until the engine has
  // taken them all.
  void add_document_scripts() {
    const auto self = self_;
    auto scripts = document_scripts(host_, label_);
    scripts.push_back(error_page_retry_script());
    // One more than there are scripts, for this loop itself: an engine that answers at once
    // must not start a load between two of them.
    scripts_to_add_ = static_cast<int>(scripts.size()) + 1;
    for (const auto& script : scripts) {
      const HRESULT asked = webview_->AddScriptToExecuteOnDocumentCreated(
          wide(script).c_str(),
          callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
              [self](HRESULT result, LPCWSTR) {
                if (WebView* view = *self) view->script_added(result);
                return S_OK;
              })
              .Get());
      if (FAILED(asked)) script_added(asked);
    }
    script_added(S_OK);
  }

  void script_added(HRESULT result) {
    if (FAILED(result))
      warn("a page script of \"" + label_ + "\" was not added (" + hresult_text(result) + ")");
    if (--scripts_to_add_ == 0 && webview_) run_pending();
  }

  // What the engine shows before a page paints and where a page paints nothing: the entry's
  // colour. Only opaque ones: a build for Windows refuses the others, which the engine rejects.
  void paint_background() {
    if (!entry_.background_color) return;
    ComPtr<ICoreWebView2Controller2> with_colour;
    if (FAILED(controller_.As(&with_colour)) || !with_colour) return;
    const auto& c = *entry_.background_color;
    with_colour->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{c.a, c.r, c.g, c.b});
  }

  void apply_settings() {
    ICoreWebView2Settings* raw = nullptr;
    if (FAILED(webview_->get_Settings(&raw)) || !raw) return;
    const auto settings = ComPtr<ICoreWebView2Settings>::adopt(raw);
    settings->put_AreDevToolsEnabled(devtools_ ? TRUE : FALSE);
    // As on Linux: the engine's own menu, with "Inspect" only when devtools are on.
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_IsZoomControlEnabled(entry_.zoom_hotkeys_enabled ? TRUE : FALSE);
    // Pages reach the shell through the command bridge only.
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    if (entry_.user_agent) {
      ComPtr<ICoreWebView2Settings2> with_agent;
      if (SUCCEEDED(settings.As(&with_agent)) && with_agent)
        with_agent->put_UserAgent(wide(*entry_.user_agent).c_str());
    }
  }

  ComPtr<ICoreWebView2Environment> environment_;
  backend::Host& host_;
  HWND window_;
  std::string label_;
  bool devtools_;
  WindowConfig entry_;
  NotificationRule notifications_;
  // The browser's, while this view's first load is still to start during the start-up.
  StartUp* start_up_;
  // Points at the view until it closes; the engine's completion handlers hold it, not the view.
  std::shared_ptr<WebView*> self_;
  RECT bounds_{};
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  int scripts_to_add_ = 0;
  std::vector<Action> pending_;
  std::unique_ptr<Launches> launches_;  // the bridge's frames use it
  std::unique_ptr<FrameBridge> bridge_;
  std::unique_ptr<Downloads> downloads_;  // uses the launches' gate
  EventTokens tokens_;
  // The address of the page's document, for a view made after the browser process ended.
  std::string address_;
  bool made_again_ = false;  // a view was made after the browser process ended
  PostedWork later_;
};

}  // namespace

std::unique_ptr<BrowserView> make_web_view(ComPtr<ICoreWebView2Environment> environment,
                                           backend::Host& host, HWND window,
                                           const WindowConfig& entry,
                                           NotificationRule notifications, StartUp* start_up) {
  return std::make_unique<WebView>(std::move(environment), host, window, entry,
                                   std::move(notifications), start_up);
}

}  // namespace casement::win32
