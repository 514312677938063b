#include "webview.hpp"

#include "certificate_errors.hpp"
#include "downloads.hpp"
#include "scenario.hpp"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

namespace standin {
namespace {

Log& log() { return engine().log; }

std::string number(long long value) { return std::to_string(value); }

// The runtime's version: the name of the folder three levels above this DLL (EBWebView\x64).
std::wstring own_version() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_version), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  for (int up = 0; up < 3; ++up) {
    if (auto* cut = std::wcsrchr(path, L'\\')) *cut = L'\0';
  }
  const auto* name = std::wcsrchr(path, L'\\');
  return name ? name + 1 : path;
}

// `*` stands for any run of characters, as in the engine's filters.
bool matches(std::wstring_view pattern, std::wstring_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == L'*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip)
      if (matches(pattern.substr(1), text.substr(skip))) return true;
    return false;
  }
  return !text.empty() && pattern.front() == text.front() &&
         matches(pattern.substr(1), text.substr(1));
}

}  // namespace

// --- Environment

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  // ICoreWebView2Environment::CreateCoreWebView2Controller returns an HRESULT: a failing one
  // makes nothing and calls no handler.
  if (const HRESULT refused = scripted_failure("create-controller"); FAILED(refused)) {
    log().fact({"controller", "refused"});
    return refused;
  }
  log().fact({"controller", "requested"});
  // Made later, as the real engine makes it in its browser process.
  standin::post([environment = Ref<Environment>::share(this), parent,
        handler = Held<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(handler)] {
    // ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke(errorCode, result): the
    // failure comes as the error code, with no controller.
    if (const HRESULT failed = scripted_failure("controller"); FAILED(failed)) {
      log().fact({"controller", "failed"});
      handler->Invoke(failed, nullptr);
      return;
    }
    auto controller = Ref<Controller>::adopt(new Controller(environment, parent));
    log().fact({"controller", "created"});
    handler->Invoke(S_OK, controller.get());
  });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** out) {
  if (!out) return E_POINTER;
  *out = new Response(content, status, reason ? reason : L"", parse_headers(headers ? headers : L""));
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* value) {
  return give_string(own_version(), value);
}

// --- Settings

HRESULT Settings::get(BOOL setting, BOOL* value) {
  if (!value) return E_POINTER;
  *value = setting;
  return S_OK;
}

HRESULT Settings::put(const char* name, BOOL& setting, BOOL value) {
  setting = value;
  log().fact({"setting", name, value ? "1" : "0"});
  return S_OK;
}

// --- Frame

void* Frame::find(REFIID id) {
  return as_if<ICoreWebView2Frame7, ICoreWebView2Frame, ICoreWebView2Frame2, ICoreWebView2Frame3,
               ICoreWebView2Frame4, ICoreWebView2Frame5, ICoreWebView2Frame6>(this, id);
}

HRESULT Frame::get_Name(LPWSTR* value) { return give_string(name_, value); }

HRESULT Frame::add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                             EventRegistrationToken* token) {
  return view_.closed() ? closed_state : destroyed_handlers_.add(handler, token);
}
HRESULT Frame::remove_Destroyed(EventRegistrationToken token) {
  return destroyed_handlers_.remove(token);
}
HRESULT Frame::get_IsDestroyed(BOOL* value) {
  if (!value) return E_POINTER;
  *value = destroyed_;
  return S_OK;
}

HRESULT Frame::post(const char* kind, LPCWSTR text) {
  if (!text) return E_POINTER;
  if (view_.closed() || destroyed_) return closed_state;
  log().fact({"post", kind, id_, utf8(text)});
  posted(id_, utf8(text));
  return S_OK;
}
HRESULT Frame::PostWebMessageAsJson(LPCWSTR json) { return post("json", json); }
HRESULT Frame::PostWebMessageAsString(LPCWSTR text) { return post("string", text); }

HRESULT Frame::add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                      EventRegistrationToken* token) {
  return view_.closed() ? closed_state : message_handlers_.add(handler, token);
}
HRESULT Frame::remove_WebMessageReceived(EventRegistrationToken token) {
  return message_handlers_.remove(token);
}
HRESULT Frame::add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                                      EventRegistrationToken* token) {
  return view_.closed() ? closed_state : navigation_handlers_.add(handler, token);
}
HRESULT Frame::remove_NavigationStarting(EventRegistrationToken token) {
  return navigation_handlers_.remove(token);
}
HRESULT Frame::get_FrameId(UINT32* value) {
  if (!value) return E_POINTER;
  *value = static_cast<UINT32>(std::hash<std::string>()(id_) & 0x7fffffff);
  return S_OK;
}
HRESULT Frame::add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler* handler,
                                EventRegistrationToken* token) {
  return view_.closed() ? closed_state : child_handlers_.add(handler, token);
}
HRESULT Frame::remove_FrameCreated(EventRegistrationToken token) {
  return child_handlers_.remove(token);
}

void Frame::message(const std::wstring& source, const std::wstring& text) {
  auto args = Ref<WebMessageArgs>::adopt(new WebMessageArgs(source, text));
  message_handlers_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

void Frame::child_created(Frame& child) {
  auto args = Ref<FrameCreatedArgs>::adopt(new FrameCreatedArgs(&child));
  child_handlers_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

void Frame::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  destroyed_handlers_.raise([&](auto* handler) { handler->Invoke(this, nullptr); });
}

void Frame::drop_handlers() {
  destroyed_handlers_.clear();
  message_handlers_.clear();
  navigation_handlers_.clear();
  child_handlers_.clear();
}

std::size_t Frame::handler_count() const {
  return destroyed_handlers_.size() + message_handlers_.size() + navigation_handlers_.size() +
         child_handlers_.size();
}

// --- WebView

WebView::WebView(Ref<Environment> environment, HWND parent)
    : environment_(std::move(environment)), parent_(parent),
      settings_(Ref<Settings>::adopt(new Settings())) {}

WebView::~WebView() { close(); }

void* WebView::find(REFIID id) {
  return as_if<ICoreWebView2_22, ICoreWebView2, ICoreWebView2_2, ICoreWebView2_3, ICoreWebView2_4,
               ICoreWebView2_5, ICoreWebView2_6, ICoreWebView2_7, ICoreWebView2_8, ICoreWebView2_9,
               ICoreWebView2_10, ICoreWebView2_11, ICoreWebView2_12, ICoreWebView2_13,
               ICoreWebView2_14, ICoreWebView2_15, ICoreWebView2_16, ICoreWebView2_17,
               ICoreWebView2_18, ICoreWebView2_19, ICoreWebView2_20, ICoreWebView2_21>(this, id);
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** value) {
  if (!value) return E_POINTER;
  if (closed_) return closed_state;
  *value = settings_.give();
  return S_OK;
}

HRESULT WebView::get_Source(LPWSTR* value) { return give_string(source_, value); }

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!uri) return E_POINTER;
  if (closed_) return closed_state;
  // ICoreWebView2::Navigate returns an HRESULT: a failing one starts no navigation.
  if (const HRESULT refused = scripted_failure("navigate"); !navigated_ && FAILED(refused)) {
    log().fact({"navigate-refused", utf8(uri)});
    return refused;
  }
  log().fact({"navigate", utf8(uri)});
  const bool first = !navigated_;
  navigated_ = true;
  standin::post([view = Ref<WebView>::share(this), uri = std::wstring(uri), first] {
    if (view->closed()) return;
    view->navigate_now(uri, false);
    if (first) first_navigation(*view.get());
  });
  return S_OK;
}

HRESULT WebView::NavigateToString(LPCWSTR html) {
  if (!html) return E_POINTER;
  if (closed_) return closed_state;
  log().fact({"navigate-to-string", digest(utf8(html))});
  return S_OK;
}

bool WebView::navigate_now(const std::wstring& uri, bool user, bool download) {
  const UINT64 id = ++next_navigation_;
  auto starting = Ref<NavigationStartingArgs>::adopt(new NavigationStartingArgs(uri, user, id));
  NavigationStarting_.raise([&](auto* handler) { handler->Invoke(this, starting.get()); });
  if (starting->cancelled()) {
    log().fact({"navigation-cancelled", utf8(uri)});
    auto completed = Ref<NavigationCompletedArgs>::adopt(new NavigationCompletedArgs(false, id));
    NavigationCompleted_.raise([&](auto* handler) { handler->Invoke(this, completed.get()); });
    return false;
  }
  // ICoreWebView2::add_ContentLoading (ICoreWebView2ContentLoadingEventArgs) and
  // COREWEBVIEW2_WEB_ERROR_STATUS: a navigation that becomes a download loads no content, so no
  // ContentLoading; it ends failing with CONNECTION_ABORTED, and the old document stays.
  if (download) {
    log().fact({"download", utf8(uri)});
    auto completed = Ref<NavigationCompletedArgs>::adopt(
        new NavigationCompletedArgs(false, id, COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED));
    NavigationCompleted_.raise([&](auto* handler) { handler->Invoke(this, completed.get()); });
    return true;
  }
  source_ = uri;
  // Frames belong to the document that goes.
  for (auto& [name, frame] : frames_) frame->destroy();
  frames_.clear();
  auto loading = Ref<ContentLoadingArgs>::adopt(new ContentLoadingArgs(id));
  ContentLoading_.raise([&](auto* handler) { handler->Invoke(this, loading.get()); });
  auto completed = Ref<NavigationCompletedArgs>::adopt(new NavigationCompletedArgs(true, id));
  NavigationCompleted_.raise([&](auto* handler) { handler->Invoke(this, completed.get()); });
  return true;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!script) return E_POINTER;
  if (closed_) return closed_state;
  const int index = ++scripts_;
  const auto text = utf8(script);
  log().fact({"script", number(index), navigated_ ? "after-navigate" : "before-navigate",
              number(static_cast<long long>(text.size())), digest(text)});
  if (handler) {
    standin::post([handler = Held<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(handler),
          id = L"script-" + std::to_wstring(index)] { handler->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (!id) return E_POINTER;
  log().fact({"script-removed", utf8(id)});
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (!script) return E_POINTER;
  if (closed_) return closed_state;
  // Short scripts also as text, so a test can read what the host ran.
  const auto text = utf8(script);
  log().fact({"execute-script", digest(text), text.size() <= 512 ? text : std::string()});
  script_run(text);
  // No script engine here: a script's value is always null.
  if (handler) {
    standin::post([handler = Held<ICoreWebView2ExecuteScriptCompletedHandler>(handler)] {
      handler->Invoke(S_OK, L"null");
    });
  }
  return S_OK;
}

HRESULT WebView::Reload() {
  if (closed_) return closed_state;
  log().fact({"reload"});
  return S_OK;
}

HRESULT WebView::post(const char* kind, LPCWSTR text) {
  if (!text) return E_POINTER;
  if (closed_) return closed_state;
  log().fact({"post", kind, "top", utf8(text)});
  posted("top", utf8(text));
  return S_OK;
}
HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) { return post("json", json); }
HRESULT WebView::PostWebMessageAsString(LPCWSTR text) { return post("string", text); }

HRESULT WebView::get_DocumentTitle(LPWSTR* value) { return give_string(L"", value); }

HRESULT WebView::OpenDevToolsWindow() {
  if (closed_) return closed_state;
  log().fact({"devtools-opened"});
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!uri) return E_POINTER;
  if (closed_) return closed_state;
  filters_.push_back({uri, context, std::nullopt});
  log().fact({"filter", utf8(uri), number(context), "plain"});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!uri) return E_POINTER;
  std::erase_if(filters_, [&](const Filter& f) {
    return !f.source_kinds && f.pattern == uri && f.context == context;
  });
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  if (!uri) return E_POINTER;
  if (closed_) return closed_state;
  filters_.push_back({uri, context, static_cast<UINT32>(kinds)});
  log().fact({"filter", utf8(uri), number(context), number(static_cast<UINT32>(kinds))});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  if (!uri) return E_POINTER;
  std::erase_if(filters_, [&](const Filter& f) {
    return f.source_kinds == static_cast<UINT32>(kinds) && f.pattern == uri && f.context == context;
  });
  return S_OK;
}

HRESULT WebView::get_Environment(ICoreWebView2Environment** value) {
  if (!value) return E_POINTER;
  *value = environment_.give();
  return S_OK;
}

bool WebView::filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                       bool from_frame) const {
  for (const auto& filter : filters_) {
    if (filter.context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL && filter.context != context) continue;
    if (!matches(filter.pattern, uri)) continue;
    if (!filter.source_kinds) {
      if (!from_frame) return true;
    } else if (*filter.source_kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT) {
      return true;
    }
  }
  return false;
}

void WebView::close() {
  if (closed_) return;
  closed_ = true;
  std::size_t left = NavigationStarting_.size() + ContentLoading_.size() + SourceChanged_.size() +
                     HistoryChanged_.size() + NavigationCompleted_.size() +
                     FrameNavigationStarting_.size() + FrameNavigationCompleted_.size() +
                     ScriptDialogOpening_.size() + PermissionRequested_.size() +
                     ProcessFailed_.size() + WebMessageReceived_.size() +
                     NewWindowRequested_.size() + DocumentTitleChanged_.size() +
                     ContainsFullScreenElementChanged_.size() + WebResourceRequested_.size() +
                     WindowCloseRequested_.size() + DOMContentLoaded_.size() +
                     FrameCreated_.size() + DownloadStarting_.size() +
                     ServerCertificateErrorDetected_.size();
  for (const auto& [name, frame] : frames_) left += frame->handler_count();
  // How many handlers the host had not removed: closing lets go of them all, as documented.
  log().fact({"closed", "handlers-registered", number(static_cast<long long>(left))});
  NavigationStarting_.clear();
  ContentLoading_.clear();
  SourceChanged_.clear();
  HistoryChanged_.clear();
  NavigationCompleted_.clear();
  FrameNavigationStarting_.clear();
  FrameNavigationCompleted_.clear();
  ScriptDialogOpening_.clear();
  PermissionRequested_.clear();
  ProcessFailed_.clear();
  WebMessageReceived_.clear();
  NewWindowRequested_.clear();
  DocumentTitleChanged_.clear();
  ContainsFullScreenElementChanged_.clear();
  WebResourceRequested_.clear();
  WindowCloseRequested_.clear();
  DOMContentLoaded_.clear();
  FrameCreated_.clear();
  DownloadStarting_.clear();
  ServerCertificateErrorDetected_.clear();
  for (const auto& [name, frame] : frames_) frame->drop_handlers();
  frames_.clear();
  view_closed(*this);
}

Frame* WebView::frame(const std::string& id) {
  const auto found = frames_.find(id);
  return found == frames_.end() ? nullptr : found->second.get();
}

void WebView::add_frame(const std::string& id, const std::string& parent, std::wstring source,
                        std::wstring name) {
  auto made = Ref<Frame>::adopt(new Frame(*this, id, std::move(source), std::move(name)));
  frames_[id] = made;
  if (parent == "top") {
    auto args = Ref<FrameCreatedArgs>::adopt(new FrameCreatedArgs(made.get()));
    FrameCreated_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
  } else if (auto* outer = frame(parent)) {
    outer->child_created(*made.get());
  }
}

void WebView::destroy_frame(const std::string& id) {
  const auto found = frames_.find(id);
  if (found == frames_.end()) return;
  auto gone = found->second;
  frames_.erase(found);
  gone->destroy();
}

void WebView::message(const std::wstring& source, const std::wstring& text) {
  // A page cannot post when web messages are off.
  if (!settings_->web_messages()) return;
  auto args = Ref<WebMessageArgs>::adopt(new WebMessageArgs(source, text));
  WebMessageReceived_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

void WebView::request(const std::string& from, std::wstring uri,
                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      std::function<void(std::optional<Response::Seen>)> done) {
  if (!filtered(uri, context, from != "top")) {
    log().fact({"unfiltered", from, utf8(uri)});
    done(std::nullopt);
    return;
  }
  auto request = Ref<Request>::adopt(new Request(uri, {{L"Accept", L"*/*"}}));
  auto args = Ref<ResourceRequestedArgs>::adopt(new ResourceRequestedArgs(request, context));
  // A deferral keeps the arguments alive until it completes; otherwise `args` does.
  auto* answering = args.get();
  args->when_answered([answering, done = std::move(done)] {
    auto* given = answering->response();
    if (!given) return done(std::nullopt);
    Response* ours = nullptr;
    if (FAILED(given->QueryInterface(Response::id, reinterpret_cast<void**>(&ours))))
      return done(Response::Seen{0, "(a response the environment did not make)", {}, {}});
    auto seen = ours->seen();
    ours->Release();
    done(std::move(seen));
  });
  WebResourceRequested_.raise([&](auto* handler) { handler->Invoke(this, answering); });
  args->handlers_returned();
}

void WebView::permission(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind,
                         std::function<void(COREWEBVIEW2_PERMISSION_STATE)> done) {
  auto args = Ref<PermissionArgs>::adopt(new PermissionArgs(std::move(uri), kind));
  auto* answering = args.get();
  args->when_answered([answering, done = std::move(done)] { done(answering->state()); });
  PermissionRequested_.raise([&](auto* handler) { handler->Invoke(this, answering); });
  args->handlers_returned();
}

void WebView::page_navigation(std::wstring uri, bool user, std::function<void(bool)> done) {
  done(!navigate_now(uri, user));
}

// ICoreWebView2_4::add_DownloadStarting: unless a handler cancels the download, it is saved to
// ResultFilePath (by default in the download folder) once the event completes, handlers and
// deferrals (ICoreWebView2DownloadStartingEventArgs); Handled only hides the engine's own download
// dialog. Whether DownloadStarting comes before or after the navigation's end the reference does
// not say: here it comes after.
void WebView::page_download(std::wstring uri, bool user, std::wstring name,
                            std::function<void(bool)> done) {
  if (!navigate_now(uri, user, true)) return done(true);
  auto operation = Ref<DownloadOperation>::adopt(new DownloadOperation(uri));
  auto args = Ref<DownloadStartingArgs>::adopt(
      new DownloadStartingArgs(std::move(operation), default_download_path(name)));
  auto* answering = args.get();
  args->when_answered([answering, uri, done = std::move(done)] {
    if (answering->cancelled()) {
      log().fact({"download-answer", utf8(uri), "cancelled"});
    } else {
      const bool saved = save_download(answering->path(), uri);
      log().fact({"download-answer", utf8(uri), saved ? "saved" : "not-saved",
                  utf8(answering->path()), answering->handled() ? "handled" : "engine-dialog"});
    }
    done(false);
  });
  DownloadStarting_.raise([&](auto* handler) { handler->Invoke(this, answering); });
  args->handlers_returned();
}

// ICoreWebView2_14::add_ServerCertificateErrorDetected: raised for any web resource whose server
// certificate cannot be verified; for a navigation, NavigationCompleted has first reported it
// failed with a certificate status. The Action is read once the handlers and their deferrals are
// done (COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION): DEFAULT shows the engine's TLS interstitial
// for a navigation and cancels any other request, CANCEL cancels the request, ALWAYS_ALLOW goes on
// with the certificate. What the view shows after a navigation's CANCEL the reference does not say.
void WebView::certificate_error(std::wstring uri, bool navigation,
                                std::function<void(const char*)> done) {
  const auto status = COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID;
  if (navigation) {
    const UINT64 id = ++next_navigation_;
    auto starting = Ref<NavigationStartingArgs>::adopt(new NavigationStartingArgs(uri, false, id));
    NavigationStarting_.raise([&](auto* handler) { handler->Invoke(this, starting.get()); });
    const bool cancelled = starting->cancelled();
    auto failed = Ref<NavigationCompletedArgs>::adopt(new NavigationCompletedArgs(
        false, id, cancelled ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED : status));
    NavigationCompleted_.raise([&](auto* handler) { handler->Invoke(this, failed.get()); });
    if (cancelled) return done("navigation-cancelled");
  }
  auto args = Ref<CertificateErrorArgs>::adopt(new CertificateErrorArgs(uri, status));
  auto* answering = args.get();
  args->when_answered([view = Ref<WebView>::share(this), answering, navigation, uri,
                       done = std::move(done)] {
    switch (answering->action()) {
      case COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW:
        if (navigation) view->source_ = uri;
        return done(navigation ? "site-shown" : "loaded");
      case COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL:
        return done("cancelled");
      default:
        return done(navigation ? "interstitial" : "cancelled");
    }
  });
  ServerCertificateErrorDetected_.raise([&](auto* handler) { handler->Invoke(this, answering); });
  args->handlers_returned();
}

// ICoreWebView2::add_ProcessFailed (COREWEBVIEW2_PROCESS_FAILED_KIND): a render process that
// exited or hangs leaves the web view and its controller usable; only the browser process's exit
// closes them (browser_process_exited).
void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto args = Ref<ProcessFailedArgs>::adopt(new ProcessFailedArgs(kind));
  ProcessFailed_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

// COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: "the WebView automatically moves to
// the Closed state", and the host must make a new one; after ICoreWebView2Controller::Close every
// method fails. The reference does not say whether the view still answers while ProcessFailed's
// handlers run: here it is closed first, so it refuses them too. The environment stays usable: a
// new browser process may be bound to it (ICoreWebView2Environment5::add_BrowserProcessExited).
void WebView::browser_process_exited() {
  if (closed_) return;
  log().fact({"browser-exited"});
  const auto handlers = ProcessFailed_;  // closing lets go of them
  close();
  auto args = Ref<ProcessFailedArgs>::adopt(
      new ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED));
  handlers.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

void WebView::new_window(std::wstring uri, std::function<void(bool, bool)> done) {
  auto args = Ref<NewWindowArgs>::adopt(new NewWindowArgs(std::move(uri)));
  auto* answering = args.get();
  args->when_answered([answering, done = std::move(done)] {
    done(answering->handled(), answering->new_window_given());
  });
  NewWindowRequested_.raise([&](auto* handler) { handler->Invoke(this, answering); });
  args->handlers_returned();
}

// --- Controller

Controller::Controller(Ref<Environment> environment, HWND parent)
    : view_(Ref<WebView>::adopt(new WebView(std::move(environment), parent))) {
  GetClientRect(parent, &bounds_);
  view_->shown_by(this);
}

// Dropping the last reference closes the web view, as documented.
Controller::~Controller() {
  view_->shown_by(nullptr);
  view_->close();
}

HRESULT Controller::get_IsVisible(BOOL* value) {
  if (!value) return E_POINTER;
  *value = visible_;
  return S_OK;
}
HRESULT Controller::put_IsVisible(BOOL value) {
  if (view_->closed()) return closed_state;
  visible_ = value;
  log().fact({"visible", value ? "1" : "0"});
  return S_OK;
}
HRESULT Controller::get_Bounds(RECT* value) {
  if (!value) return E_POINTER;
  *value = bounds_;
  return S_OK;
}
HRESULT Controller::put_Bounds(RECT value) {
  if (view_->closed()) return closed_state;
  bounds_ = value;
  log().fact({"bounds", number(value.left), number(value.top), number(value.right),
              number(value.bottom)});
  return S_OK;
}
HRESULT Controller::get_ZoomFactor(double* value) {
  if (!value) return E_POINTER;
  *value = zoom_;
  return S_OK;
}
HRESULT Controller::put_ZoomFactor(double value) {
  if (view_->closed()) return closed_state;
  zoom_ = value;
  return S_OK;
}
HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
  if (view_->closed()) return closed_state;
  put_Bounds(bounds);
  zoom_ = zoom;
  return S_OK;
}
// ICoreWebView2Controller::MoveFocus: the view takes the keyboard only when the host asks; the
// request is logged with its reason (COREWEBVIEW2_MOVE_FOCUS_REASON).
HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (view_->closed()) return closed_state;
  log().fact({"focus", number(static_cast<long long>(reason))});
  has_keyboard_ = true;
  return S_OK;
}
HRESULT Controller::add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                              EventRegistrationToken* token) {
  return view_->closed() ? closed_state : AcceleratorKeyPressed_.add(handler, token);
}
HRESULT Controller::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
  return AcceleratorKeyPressed_.remove(token);
}

// ICoreWebView2Controller::add_AcceleratorKeyPressed: raised for a key pressed or released while
// the view has the keyboard, before the page sees it, when Ctrl or Alt is held or the key maps to
// no character (Escape always, Shift never); a key-down the host marks Handled never reaches the
// page (ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled). Its get_VirtualKey says to
// read Ctrl and Alt with GetKeyState, so the held keys are down in this thread's key state while
// the handlers run. A key with Alt held comes as a system key (WM_SYSKEYDOWN: context code set).
void Controller::press(UINT key, HeldKeys held) {
  const std::string name = number(key);
  if (view_->closed() || !has_keyboard_) {
    log().fact({"key", name, "no-keyboard"});
    return;
  }
  const bool offered = key == VK_ESCAPE || (key != VK_SHIFT && (held.control || held.alt ||
                                                              MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0));
  if (!offered) {
    log().fact({"key", name, "not-offered", "page"});
    return;
  }
  BYTE before[256] = {};
  GetKeyboardState(before);
  BYTE during[256];
  std::copy(std::begin(before), std::end(before), std::begin(during));
  for (auto [down, keys] : {std::pair{held.control, std::pair{VK_CONTROL, VK_LCONTROL}},
                           std::pair{held.alt, std::pair{VK_MENU, VK_LMENU}},
                           std::pair{held.shift, std::pair{VK_SHIFT, VK_LSHIFT}}}) {
    if (!down) continue;
    during[keys.first] |= 0x80;
    during[keys.second] |= 0x80;
  }
  SetKeyboardState(during);
  // WM_KEYDOWN's LPARAM: one repeat, the scan code, the context code; a release adds the
  // previous and transition states.
  const auto down_data = static_cast<INT>(1u | (MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16) |
                                          (held.alt ? 1u << 29 : 0u));
  const auto up_data = static_cast<INT>(static_cast<UINT>(down_data) | 1u << 30 | 1u << 31);
  const auto raise = [&](COREWEBVIEW2_KEY_EVENT_KIND kind, INT data) {
    auto args = Ref<AcceleratorKeyArgs>::adopt(new AcceleratorKeyArgs(kind, key, data));
    AcceleratorKeyPressed_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
    return args->handled();
  };
  const bool handled = raise(held.alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                      : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, down_data);
  raise(held.alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP,
        up_data);
  SetKeyboardState(before);
  log().fact({"key", name, "offered", handled ? "handled" : "page"});
}
HRESULT Controller::get_ParentWindow(HWND* value) {
  if (!value) return E_POINTER;
  *value = view_->parent();
  return S_OK;
}
HRESULT Controller::put_ParentWindow(HWND) { return E_NOTIMPL; }
// ICoreWebView2Controller::NotifyParentWindowPositionChanged: the host tells the engine that its
// window moved, "for accessibility and certain dialogs"; the engine does not watch the window
// itself. Each notice is logged.
HRESULT Controller::NotifyParentWindowPositionChanged() {
  if (view_->closed()) return closed_state;
  log().fact({"parent-moved"});
  return S_OK;
}
HRESULT Controller::Close() {
  log().fact({"controller", "close"});
  AcceleratorKeyPressed_.clear();
  view_->close();
  return S_OK;
}
HRESULT Controller::get_CoreWebView2(ICoreWebView2** value) {
  if (!value) return E_POINTER;
  // ICoreWebView2Controller::get_CoreWebView2 returns an HRESULT: a failing one gives nothing.
  if (const HRESULT failed = scripted_failure("webview"); FAILED(failed)) {
    *value = nullptr;
    log().fact({"webview", "failed"});
    return failed;
  }
  *value = view_.give();
  return S_OK;
}
HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) {
  if (!value) return E_POINTER;
  *value = background_;
  return S_OK;
}
// ICoreWebView2Controller2::put_DefaultBackgroundColor: only opaque colours and full
// transparency; any other alpha fails.
HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) {
  if (view_->closed()) return closed_state;
  if (value.A != 0 && value.A != 255) return E_INVALIDARG;
  background_ = value;
  log().fact({"background", number(value.R), number(value.G), number(value.B), number(value.A)});
  return S_OK;
}

}  // namespace standin
