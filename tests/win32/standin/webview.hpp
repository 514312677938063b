/*
 * Implements WebView2 COM interfaces with reference-counted objects that have two faces: the COM
 * methods a host calls, and plain C++ methods that make page events happen. A host registers
 * through an `add_` method, which files the handler in a list for that one event; a page-side call
 * is then answered by those handlers, and its outcome goes to a `done` callback where there is
 * one. Ownership runs one way: the controller holds the web view, and the web view holds its
 * environment, settings and frames. The way back is a plain pointer or reference, so no reference
 * cycle keeps the objects alive. Once a web view is closed it takes no new handlers, though old
 * ones can still be removed.
 */
#pragma once
// The stand-in's environment, controller, web view, settings and frames: what a host makes and
// drives. There is no page: the scenario (scenario.hpp) plays the pages' part through the
// `page side` members, and the host's calls are written to the log.

#include "events.hpp"
#include "slots.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The root object: controllers and resource responses are made through it. Web views and
// controllers are constructed with a counted reference to it, so it can outlive the host's own
// reference.
class Environment final : public Counted<EnvironmentSlots> {
public:
  // Paired with the decrement in the destructor, so the engine's record shows how many
  // environments exist at this moment. The count falls only when the last reference is released,
  // not when the host merely stops using the object.
  Environment() { ++engine().record.environments_alive; }
  ~Environment() override { --engine().record.environments_alive; }
  // The return value only tells whether the request was accepted; the controller itself, or the
  // failure, reaches the host through `handler`.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override;
  // By COM convention the string handed out belongs to the caller, who frees it with
  // CoTaskMemFree. The same holds for the other LPWSTR getters below.
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* value) override;

private:
  void* find(REFIID id) override {
    // A newer WebView2 interface derives from the older one, so both ids can be served by this
    // same object. An interface version the host asks for has to be in this list.
    return as_if<ICoreWebView2Environment2, ICoreWebView2Environment>(this, id);
  }
};

// Ten on/off switches that the host reads and writes through COM. The web view holds them in a
// counted reference, so a settings pointer the host obtained refers to shared state, not to a
// snapshot.
class Settings final : public Counted<SettingsSlots> {
public:
// Makes the getter and setter of one setting. For IsScriptEnabled it yields get_IsScriptEnabled
// and put_IsScriptEnabled, both working on the field IsScriptEnabled_, with the text
// "IsScriptEnabled" passed to `put`.
#define STANDIN_SETTING(name)                                             \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { return get(name##_, value); } \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override { return put(#name, name##_, value); }
  // Each name must match both an interface method and a field below with an underscore added;
  // `override` and the field lookup turn a misspelling into a compile error.
  STANDIN_SETTING(IsScriptEnabled)
  STANDIN_SETTING(IsWebMessageEnabled)
  STANDIN_SETTING(AreDefaultScriptDialogsEnabled)
  STANDIN_SETTING(IsStatusBarEnabled)
  STANDIN_SETTING(AreDevToolsEnabled)
  STANDIN_SETTING(AreDefaultContextMenusEnabled)
  STANDIN_SETTING(AreHostObjectsAllowed)
  STANDIN_SETTING(IsZoomControlEnabled)
  STANDIN_SETTING(IsBuiltInErrorPageEnabled)
  STANDIN_SETTING(AreBrowserAcceleratorKeysEnabled)
#undef STANDIN_SETTING
  bool web_messages() const { return IsWebMessageEnabled_; }

private:
  void* find(REFIID id) override {
    return as_if<ICoreWebView2Settings3, ICoreWebView2Settings, ICoreWebView2Settings2>(this, id);
  }
  // Static, since the macro hands over the value itself; the getter needs nothing else from the
  // object.
  static HRESULT get(BOOL setting, BOOL* value);
  // `setting` is a reference to the field, so one function can write all ten, and `name` is what
  // tells it which one it was given.
  static HRESULT put(const char* name, BOOL& setting, BOOL value);
  // All settings start enabled, as in WebView2 itself. A host that wants one off has to say so,
  // and a forgotten call stays visible as TRUE.
  BOOL IsScriptEnabled_ = TRUE, IsWebMessageEnabled_ = TRUE, AreDefaultScriptDialogsEnabled_ = TRUE,
       IsStatusBarEnabled_ = TRUE, AreDevToolsEnabled_ = TRUE, AreDefaultContextMenusEnabled_ = TRUE,
       AreHostObjectsAllowed_ = TRUE, IsZoomControlEnabled_ = TRUE,
       IsBuiltInErrorPageEnabled_ = TRUE, AreBrowserAcceleratorKeysEnabled_ = TRUE;
};

// Frame refers to WebView, and WebView to Controller, before either is defined. That works because
// only a reference and a pointer are declared; using their members needs the full class.
class WebView;
class Controller;

// The modifiers a `key` step holds down while its key is pressed.
struct HeldKeys {
  // The order matters for brace initialisation: HeldKeys{true} holds Control alone,
  // HeldKeys{false, true} holds Alt alone, and HeldKeys{} is a bare key press.
  bool control = false, alt = false, shift = false;
};

// One iframe as the host sees it, with handler lists of its own apart from the web view's. It is
// reference counted, so a host that keeps a pointer can still query it after the page has dropped
// the iframe.
class Frame final : public Counted<FrameSlots> {
public:
  // `view` is taken by reference and not counted: the web view already holds a counted reference
  // to each of its frames, and counting back would keep both alive for good. The strings are taken
  // by value and moved into place.
  Frame(WebView& view, std::string id, std::wstring source, std::wstring name)
      : view_(view), id_(std::move(id)), source_(std::move(source)), name_(std::move(name)) {}

  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override;
  // The token written here identifies the handler within this event's list only, so it has to go
  // back to the matching `remove_` method.
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_IsDestroyed(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2FrameWebMessageReceivedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2FrameNavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* value) override;
  // Nested iframes are announced here, on their parent frame; in WebView2 the web view's own
  // FrameCreated covers only the iframes directly in the top document.
  HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler* handler,
                                             EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override;

  // The page side.
  const std::string& id() const { return id_; }
  const std::wstring& source() const { return source_; }
  // The sender's address comes with each message and is separate from the stored `source_`, so a
  // scenario can state what the host will be told.
  void message(const std::wstring& source, const std::wstring& text);
  void child_created(Frame& child);
  void destroy();
  // The web view was closed: every handler goes.
  void drop_handlers();
  std::size_t handler_count() const;

private:
  void* find(REFIID id) override;
  // A JSON text and a plain string look alike as LPCWSTR, so `kind` has to travel with the text to
  // keep them apart.
  HRESULT post(const char* kind, LPCWSTR text);
  WebView& view_;  // outlives its frames: it holds them
  std::string id_;
  std::wstring source_, name_;
  // Needed because destruction of the iframe and deletion of this object are different moments:
  // the host's references may keep the object alive in between.
  bool destroyed_ = false;
  Handlers<ICoreWebView2FrameDestroyedEventHandler> destroyed_handlers_;
  Handlers<ICoreWebView2FrameWebMessageReceivedEventHandler> message_handlers_;
  Handlers<ICoreWebView2FrameNavigationStartingEventHandler> navigation_handlers_;
  Handlers<ICoreWebView2FrameChildFrameCreatedEventHandler> child_handlers_;
};

// A resource filter as the host added it.
struct Filter {
  std::wstring pattern;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  // Plain filters (no source kinds) are not relied on for iframes' requests, as documented.
  std::optional<UINT32> source_kinds;
};

class WebView final : public Counted<WebViewSlots> {
public:
  WebView(Ref<Environment> environment, HWND parent);
  ~WebView() override;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
// Makes the `add_` and `remove_` pair of one event. After closing, `add_` returns closed_state
// without reaching the list, so the handler is not stored and the token is not written. `remove_`
// has no such check, so a host can unregister before or after closing the view.
#define STANDIN_EVENT(name, handler_type)                                                     \
  HRESULT STDMETHODCALLTYPE add_##name(handler_type* handler, EventRegistrationToken* token) \
      override {                                                                             \
    return closed_ ? closed_state : name##_.add(handler, token);                             \
  }                                                                                          \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override {           \
    return name##_.remove(token);                                                            \
  }
  // Some events share a handler type, such as NavigationStarting and FrameNavigationStarting, yet
  // each has its own list. Registering the same handler object for both takes two calls and gives
  // two registrations.
  STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  STANDIN_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  STANDIN_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  STANDIN_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  STANDIN_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  STANDIN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  STANDIN_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  STANDIN_EVENT(ContainsFullScreenElementChanged,
                ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  STANDIN_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
  STANDIN_EVENT(DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler)
  STANDIN_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler)
  STANDIN_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)
  STANDIN_EVENT(ServerCertificateErrorDetected, ICoreWebView2ServerCertificateErrorDetectedEventHandler)
#undef STANDIN_EVENT
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  // Changes no state and, as written, logs nothing; the result only tells an open view from a
  // closed one.
  HRESULT STDMETHODCALLTYPE Stop() override { return closed_ ? closed_state : S_OK; }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** value) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;

  // The controller's side.
  HWND parent() const { return parent_; }
  // The controller that shows this view, while it lives.
  Controller* controller() const { return controller_; }
  // The pointer is not counted, because the controller holds a counted reference to this view. The
  // host may keep the view longer than the controller, so the pointer has to be set to null before
  // the controller goes away.
  void shown_by(Controller* controller) { controller_ = controller; }
  bool closed() const { return closed_; }
  void close();

  // The page side. `done` runs once the host has answered (handlers returned, deferrals done).
  const std::wstring& top_source() const { return source_; }
  // The pointer is borrowed from `frames_`. Code that keeps it beyond the frame's removal needs a
  // counted reference of its own.
  Frame* frame(const std::string& id);
  // `id` is the scenario's key for the frame and must be unique among the entries of `frames_`;
  // `name` is the separate, wide-character name meant for the host.
  void add_frame(const std::string& id, const std::string& parent, std::wstring source,
                 std::wstring name);
  void destroy_frame(const std::string& id);
  void message(const std::wstring& source, const std::wstring& text);
  // The outcome comes through a callback because a host may take a deferral and answer after this
  // call has returned; whatever `done` captures must live that long. The optional lets it report
  // that there was no response to see.
  void request(const std::string& from, std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
               std::function<void(std::optional<Response::Seen>)> done);
  // The state has a default value besides allow and deny, so `done` can tell a host that left the
  // question open from one that decided.
  void permission(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind,
                  std::function<void(COREWEBVIEW2_PERMISSION_STATE)> done);
  // A navigation of the top document the page (or the user) starts; `done` gets whether the
  // host cancelled it.
  void page_navigation(std::wstring uri, bool user, std::function<void(bool cancelled)> done);
  // The same for a navigation whose answer turns out to be a download of a file the engine names
  // `name`; `done` runs once the host has answered DownloadStarting too.
  // A server certificate that fails verification, for a navigation of the top document or for
  // another resource; `done` gets what the engine does once the host has answered.
  void certificate_error(std::wstring uri, bool navigation,
                         std::function<void(const char* outcome)> done);
  void page_download(std::wstring uri, bool user, std::wstring name,
                     std::function<void(bool cancelled)> done);
  // Two flags, because the host's answers are independent: it can mark the request as handled
  // without giving a web view for the new window.
  void new_window(std::wstring uri, std::function<void(bool handled, bool given)> done);
  // ProcessFailed with `kind`. The render kinds leave the web view usable (its page is gone).
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  // The browser process ended: ProcessFailed of the browser kind, and the view is closed.
  void browser_process_exited();

private:
  void* find(REFIID id) override;
  HRESULT post(const char* kind, LPCWSTR text);
  // NavigationStarting, then (unless cancelled) ContentLoading and NavigationCompleted; a
  // download keeps the document and ends the navigation without content.
  bool navigate_now(const std::wstring& uri, bool user, bool download = false);
  // `from_frame` matters because of Filter::source_kinds: the same address and context can match
  // for the top document and not for an iframe when the filter was added without source kinds.
  bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, bool from_frame) const;

  Ref<Environment> environment_;
  // A plain window handle: the view uses the window but does not own it.
  HWND parent_;
  Controller* controller_ = nullptr;
  Ref<Settings> settings_;
  bool closed_ = false;
  bool navigated_ = false;
  std::wstring source_ = L"about:blank";
  // 64 bits wide like WebView2's navigation ids, by which a host pairs the starting and completed
  // events of one navigation.
  UINT64 next_navigation_ = 0;
  int scripts_ = 0;
  // A vector, so filters keep the order in which they were added and equal entries can stand side
  // by side.
  std::vector<Filter> filters_;
  // These are the owning references that let a Frame keep a plain reference to its view.
  std::map<std::string, Ref<Frame>> frames_;

  // The names keep the events' capital letters because STANDIN_EVENT forms them by adding an
  // underscore; a new event needs both a macro line and a list here with the same handler type.
  Handlers<ICoreWebView2NavigationStartingEventHandler> NavigationStarting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> ContentLoading_;
  Handlers<ICoreWebView2SourceChangedEventHandler> SourceChanged_;
  Handlers<ICoreWebView2HistoryChangedEventHandler> HistoryChanged_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> NavigationCompleted_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> FrameNavigationStarting_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> FrameNavigationCompleted_;
  Handlers<ICoreWebView2ScriptDialogOpeningEventHandler> ScriptDialogOpening_;
  Handlers<ICoreWebView2PermissionRequestedEventHandler> PermissionRequested_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> ProcessFailed_;
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> WebMessageReceived_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> NewWindowRequested_;
  Handlers<ICoreWebView2DocumentTitleChangedEventHandler> DocumentTitleChanged_;
  Handlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler> ContainsFullScreenElementChanged_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> WebResourceRequested_;
  Handlers<ICoreWebView2WindowCloseRequestedEventHandler> WindowCloseRequested_;
  Handlers<ICoreWebView2DOMContentLoadedEventHandler> DOMContentLoaded_;
  Handlers<ICoreWebView2FrameCreatedEventHandler> FrameCreated_;
  Handlers<ICoreWebView2DownloadStartingEventHandler> DownloadStarting_;
  Handlers<ICoreWebView2ServerCertificateErrorDetectedEventHandler> ServerCertificateErrorDetected_;
};

// The window-facing half: bounds, visibility, zoom, focus and keys live here, while documents and
// messages belong to the web view it holds.
class Controller final : public Counted<ControllerSlots> {
public:
  Controller(Ref<Environment> environment, HWND parent);
  ~Controller() override;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* value) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  // Under COM rules the caller receives a reference of its own and must release it, so the web
  // view can outlive this controller.
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override;

  // The page side: `key` pressed and released with `held` down while the page has the keyboard.
  void press(UINT key, HeldKeys held);

private:
  void* find(REFIID id) override {
    return as_if<ICoreWebView2Controller2, ICoreWebView2Controller>(this, id);
  }
  Ref<WebView> view_;
  // An empty rectangle at 0,0 until the host sets the bounds, although the view already counts as
  // visible.
  RECT bounds_{};
  BOOL visible_ = TRUE;
  double zoom_ = 1.0;
  // The fields run alpha, red, green, blue, so this is opaque white; an alpha of 0 would mean
  // transparent.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  bool has_keyboard_ = false;  // the host moved the focus into the view
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> AcceleratorKeyPressed_;
};

}  // namespace standin
