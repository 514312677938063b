/*
 * Implements the accessors a host calls on an event's arguments while its handlers run. Getters
 * check the out pointer and copy a field or hand out a new reference; setters store the host's
 * answer in the object, where the header's plain accessors let the engine read it afterwards.
 * Nothing here acts on an answer when it is set, so the last value stored before the engine looks
 * is the one that counts.
 */
#include "events.hpp"

namespace standin {
namespace {

// T is deduced from both arguments, so getters whose field is a bool name BOOL explicitly;
// otherwise bool and BOOL would conflict.
template <class T>
HRESULT give(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT Deferral::Complete() {
  if (!complete_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);  // completed twice
  // Emptied before the call, so a Complete made from inside it already fails. The function taken
  // out is destroyed after it returns, and with it the reference that kept the event's arguments
  // alive.
  std::exchange(complete_, nullptr)();
  return S_OK;
}

HRESULT ResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** value) {
  if (!value) return E_POINTER;
  *value = request_.give();
  return S_OK;
}
// Gives null with S_OK while no response has been set.
HRESULT ResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** value) {
  if (!value) return E_POINTER;
  *value = response_.give();
  return S_OK;
}
HRESULT ResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
  // The new reference is taken before the old one is dropped, so setting the same response again
  // is harmless. Null clears the answer.
  response_ = Ref<ICoreWebView2WebResourceResponse>::share(value);
  return S_OK;
}
HRESULT ResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
  return give(value, context_);
}

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
  return give<BOOL>(value, user_initiated_);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) { return give<BOOL>(value, FALSE); }
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) {
  // Each call makes a new, empty collection whose first reference goes to the caller, so headers
  // set on one are not seen through the next.
  if (!value) return E_POINTER;
  *value = new RequestHeaders({});
  return S_OK;
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* value) { return give<BOOL>(value, cancel_); }
HRESULT NavigationStartingArgs::put_Cancel(BOOL value) {
  // Any nonzero BOOL counts as true and reads back as 1.
  cancel_ = value != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* value) { return give(value, id_); }

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) { return give<BOOL>(value, success_); }
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  // A success reports UNKNOWN whatever status the object was built with.
  return give(value, success_ ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN : status_);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* value) { return give(value, id_); }

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* value) { return give<BOOL>(value, FALSE); }
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* value) { return give(value, id_); }
void* ContentLoadingArgs::find(REFIID id) { return as_if<ICoreWebView2ContentLoadingEventArgs>(this, id); }

HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* value) {
  // The host's view is held through Held, so it shows in the record's count of references until
  // replaced or until these arguments die.
  new_window_ = Held<ICoreWebView2>(value);
  return S_OK;
}
HRESULT NewWindowArgs::get_NewWindow(ICoreWebView2** value) {
  if (!value) return E_POINTER;
  *value = new_window_.get();
  // Held::get only lends its pointer, so the caller's reference is added here.
  if (*value) (*value)->AddRef();
  return S_OK;
}
HRESULT NewWindowArgs::put_Handled(BOOL value) {
  handled_ = value != FALSE;
  return S_OK;
}
HRESULT NewWindowArgs::get_Handled(BOOL* value) { return give<BOOL>(value, handled_); }
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) { return give<BOOL>(value, TRUE); }

HRESULT PermissionArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) {
  return give(value, kind_);
}
HRESULT PermissionArgs::get_IsUserInitiated(BOOL* value) { return give<BOOL>(value, TRUE); }
HRESULT PermissionArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* value) { return give(value, state_); }
HRESULT PermissionArgs::put_State(COREWEBVIEW2_PERMISSION_STATE value) {
  state_ = value;
  return S_OK;
}

HRESULT AcceleratorKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) {
  return give(value, kind_);
}
HRESULT AcceleratorKeyArgs::get_VirtualKey(UINT* value) { return give(value, key_); }
HRESULT AcceleratorKeyArgs::get_KeyEventLParam(INT* value) { return give(value, key_data_); }
// The key message's LPARAM unpacked (WM_KEYDOWN: repeat count, scan code, extended key, context
// code, previous state, transition state).
HRESULT AcceleratorKeyArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) {
  // Unsigned, so the shifts bring in zeros. For 0xC01E0001 the fields are repeat count 1, scan
  // code 0x1E, not extended, no context code, previously down, and in transition (a release).
  const auto bits = static_cast<UINT32>(key_data_);
  return give(value, COREWEBVIEW2_PHYSICAL_KEY_STATUS{
                         bits & 0xffff, (bits >> 16) & 0xff, BOOL((bits >> 24) & 1),
                         BOOL((bits >> 29) & 1), BOOL((bits >> 30) & 1), BOOL((bits >> 31) & 1)});
}
HRESULT AcceleratorKeyArgs::get_Handled(BOOL* value) { return give<BOOL>(value, handled_); }
HRESULT AcceleratorKeyArgs::put_Handled(BOOL value) {
  handled_ = value != FALSE;
  return S_OK;
}

}  // namespace standin
