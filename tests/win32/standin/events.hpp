/*
 * Each class carries one event's data to the host's handlers and its answer back. The engine side
 * builds the arguments, passes them to the handlers and then reads what was stored. For events
 * that allow a late answer, Answerable counts holds: one for the handlers as a group and one for
 * each deferral taken. The function given to when_answered runs when the count reaches zero, so it
 * has to be set before handlers_returned is called, as that call may be the one that ends the
 * wait.
 */
#pragma once
// The event-argument objects the stand-in hands to a host's handlers, and the deferrals a host
// can take on them to answer later.

#include "http.hpp"

#include <functional>
#include <string>

namespace standin {

// Ends one hold on an event, once. Releasing it without calling Complete frees the arguments it
// kept alive but leaves the hold counted, so the event stays unanswered.
class Deferral final : public Counted<ICoreWebView2Deferral> {
public:
  explicit Deferral(std::function<void()> complete) : complete_(std::move(complete)) {}
  HRESULT STDMETHODCALLTYPE Complete() override;

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2Deferral>(this, id); }
  std::function<void()> complete_;
};

// An event whose answer the engine reads once the handlers have returned and every deferral
// they took is complete: the function given to when_answered runs then, once.
class Answerable {
public:
  // Replaces an earlier function that has not run yet. It doesn't check the count, so setting it
  // after the last hold has gone does not run it.
  void when_answered(std::function<void()> answered) { answered_ = std::move(answered); }
  // The handlers have all returned.
  void handlers_returned() { let_go(); }

protected:
  // A deferral that keeps `args` (the object answering) alive until it completes.
  HRESULT deferral(IUnknown* args, ICoreWebView2Deferral** out) {
    // Checked before the hold is counted, because a hold without a deferral to end it would block
    // the answer for good.
    if (!out) return E_POINTER;
    // The deferral's function uses a bare `this`, which is valid because `keep` holds a reference
    // to the same object. That is why `args` must be the object this Answerable is part of.
    ++holds_;
    *out = new Deferral([this, keep = Ref<IUnknown>::share(args)] { let_go(); });
    return S_OK;
  }

private:
  // With two deferrals taken the count goes from 1 to 3. The handlers' return makes it 2, and the
  // two completions bring it to 1 and then 0, where the answer runs. If both completed inside the
  // handler, the answer runs from handlers_returned instead.
  void let_go() {
    // The function is moved out before it is called, so it can't run twice. Whatever it captured
    // is freed after the call, which also breaks a cycle if it held a reference to these
    // arguments.
    if (--holds_ == 0 && answered_) std::exchange(answered_, nullptr)();
  }
  // Starts at 1 for the handlers themselves. From 0, a deferral completed inside the first handler
  // would trigger the answer before the later handlers had run.
  int holds_ = 1;
  std::function<void()> answered_;
};

// Carries a message that was a string, held as UTF-16 and converted when a getter asks for it in
// another form.
class WebMessageArgs final : public Counted<ICoreWebView2WebMessageReceivedEventArgs> {
public:
  WebMessageArgs(std::wstring source, std::wstring text)
      : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return give_string(source_, value); }
  // The page posted a string: its JSON form is that string quoted.
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override {
    // Goes through UTF-8 because json_string works on bytes. A message of a"b comes out as "a\"b",
    // outer quotes included.
    return give_string(wide(json_string(utf8(text_))), value);
  }
  // Returns the text unquoted. The message is known to be a string, so there is no refusal for
  // other kinds of value.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    return give_string(text_, value);
  }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2WebMessageReceivedEventArgs>(this, id); }
  std::wstring source_, text_;
};

// Lets the host supply the response to a resource request, at once or after a deferral. An unset
// response stays null, which is how the engine can tell that no handler supplied one.
class ResourceRequestedArgs final : public Counted<ICoreWebView2WebResourceRequestedEventArgs>,
                                    public Answerable {
public:
  ResourceRequestedArgs(Ref<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(std::move(request)), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** value) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    // `this` serves twice: as the Answerable whose holds are counted and as the COM object to keep
    // alive. The Counted base supplies the IUnknown.
    return deferral(this, out);
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override;
  // Lends the pointer without adding a reference. It lasts while these arguments live and
  // put_Response does not replace it.
  ICoreWebView2WebResourceResponse* response() const { return response_.get(); }

private:
  void* find(REFIID id) override {
    return as_if<ICoreWebView2WebResourceRequestedEventArgs>(this, id);
  }
  // One object shared by all handlers, so a change one of them makes to the request is visible to
  // the next.
  Ref<Request> request_;
  Ref<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

// Takes no deferrals, so a handler has to set Cancel before it returns, and cancelled() can be
// read as soon as the handlers are done.
class NavigationStartingArgs final : public Counted<ICoreWebView2NavigationStartingEventArgs> {
public:
  NavigationStartingArgs(std::wstring uri, bool user_initiated, UINT64 id)
      : uri_(std::move(uri)), user_initiated_(user_initiated), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
  bool cancelled() const { return cancel_; }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2NavigationStartingEventArgs>(this, id); }
  std::wstring uri_;
  bool user_initiated_;
  // Reported as given. The completed and content-loading arguments carry an id too, which lets a
  // host match the events of one navigation.
  UINT64 id_;
  bool cancel_ = false;
};

class NavigationCompletedArgs final : public Counted<ICoreWebView2NavigationCompletedEventArgs> {
public:
  // A failure's status is the one given; by default the host's own cancellation.
  NavigationCompletedArgs(bool success, UINT64 id,
                          COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED)
      : success_(success), id_(id), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2NavigationCompletedEventArgs>(this, id); }
  bool success_;
  UINT64 id_;
  // Reported for failures; get_WebErrorStatus ignores it when success_ is true.
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

class ContentLoadingArgs final : public Counted<ICoreWebView2ContentLoadingEventArgs> {
public:
  explicit ContentLoadingArgs(UINT64 id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

private:
  void* find(REFIID id) override;
  UINT64 id_;
};

// Collects the host's decision on a requested window. Handled and NewWindow are stored
// independently: setting one does not change the other, so the engine has to read both.
class NewWindowArgs final : public Counted<ICoreWebView2NewWindowRequestedEventArgs>,
                            public Answerable {
public:
  explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return deferral(this, out);
  }
  // Fails without writing to the out pointer, so a caller must check the result before using it.
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures**) override {
    return E_NOTIMPL;
  }
  bool handled() const { return handled_; }
  bool new_window_given() const { return bool(new_window_); }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2NewWindowRequestedEventArgs>(this, id); }
  std::wstring uri_;
  bool handled_ = false;
  // Holds a reference on the host's view from put_NewWindow on. It is dropped with these
  // arguments, which a pending deferral keeps alive.
  Held<ICoreWebView2> new_window_;
};

// Carries a permission question and the host's verdict, which may come late through a deferral.
class PermissionArgs final : public Counted<ICoreWebView2PermissionRequestedEventArgs>,
                             public Answerable {
public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind)
      : uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) override;
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return deferral(this, out);
  }
  // To be read from the when_answered function, since a host with a deferral may still change the
  // state after its handler has returned.
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2PermissionRequestedEventArgs>(this, id); }
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  // Stays DEFAULT when no handler decides, which keeps "no answer" apart from an explicit allow or
  // deny.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

class FrameCreatedArgs final : public Counted<ICoreWebView2FrameCreatedEventArgs> {
public:
  // Takes a reference of its own, so the frame object outlives the event if the caller drops its
  // reference first. Each get_Frame call adds one more for the host to release.
  explicit FrameCreatedArgs(ICoreWebView2Frame* frame) : frame_(Ref<ICoreWebView2Frame>::share(frame)) {}
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** value) override {
    if (!value) return E_POINTER;
    *value = frame_.give();
    return S_OK;
  }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2FrameCreatedEventArgs>(this, id); }
  Ref<ICoreWebView2Frame> frame_;
};

// ICoreWebView2ProcessFailedEventArgs: which of the engine's processes failed.
class ProcessFailedArgs final : public Counted<ICoreWebView2ProcessFailedEventArgs> {
public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
    if (!value) return E_POINTER;
    *value = kind_;
    return S_OK;
  }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2ProcessFailedEventArgs>(this, id); }
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// ICoreWebView2AcceleratorKeyPressedEventArgs: one key message the engine's window got while the
// page had the keyboard, offered to the host before the page sees it.
class AcceleratorKeyArgs final : public Counted<ICoreWebView2AcceleratorKeyPressedEventArgs> {
public:
  AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, INT key_data)
      : kind_(kind), key_(key), key_data_(key_data) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override;
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) override;
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  // There is no deferral for keys: the engine can read this as soon as the handlers return, so a
  // host must decide inside its handler.
  bool handled() const { return handled_; }

private:
  void* find(REFIID id) override {
    return as_if<ICoreWebView2AcceleratorKeyPressedEventArgs>(this, id);
  }
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  // The raw key message data, kept whole; get_PhysicalKeyStatus unpacks it on each call.
  INT key_data_;
  bool handled_ = false;
};

}  // namespace standin
