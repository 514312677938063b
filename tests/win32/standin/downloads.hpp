#pragma once
// A navigation whose answer is saved rather than shown, as the engine hands it to a host:
// ICoreWebView2_4::add_DownloadStarting with ICoreWebView2DownloadStartingEventArgs, and the
// download itself (ICoreWebView2DownloadOperation).

#include "events.hpp"

#include <string>

namespace standin {

// Answers only for the address, the content disposition and the MIME type. Every other interface
// method returns E_NOTIMPL and leaves its out parameter unwritten, so a caller must check the
// result before reading the value.
class DownloadOperation final : public Counted<ICoreWebView2DownloadOperation> {
public:
  explicit DownloadOperation(std::wstring uri) : uri_(std::move(uri)) {}
  // The handler is not kept and no token is written, so a host cannot follow the download through
  // these events.
  HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler*,
                                                     EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(
      ICoreWebView2EstimatedEndTimeChangedEventHandler*, EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler*,
                                             EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) override {
    // An empty text, not E_NOTIMPL: the download has no disposition header to show, whatever its
    // address.
    return give_string(L"", value);
  }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) override {
    // The same generic type for every download; it is not derived from the address.
    return give_string(L"application/octet-stream", value);
  }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON*) override {
    return E_NOTIMPL;
  }
  // Control through the operation is refused. A host that wants to stop the download sets Cancel
  // on the event arguments instead.
  HRESULT STDMETHODCALLTYPE Cancel() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL*) override { return E_NOTIMPL; }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2DownloadOperation>(this, id); }
  std::wstring uri_;
};

// The engine reads Cancel, Handled and ResultFilePath once the handlers have returned and every
// deferral they took is complete.
class DownloadStartingArgs final : public Counted<ICoreWebView2DownloadStartingEventArgs>,
                                   public Answerable {
public:
  // The path given here is only the proposal: get_ResultFilePath shows it to handlers until
  // put_ResultFilePath replaces it.
  DownloadStartingArgs(Ref<DownloadOperation> operation, std::wstring path)
      : operation_(std::move(operation)), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** value) override {
    // Checked before give(), so a call with a null pointer leaves the held operation alone.
    if (!value) return E_POINTER;
    *value = operation_.give();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override {
    return give_string(path_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return deferral(this, out);
  }
  // These accessors return the state as it is now and do not check for open deferrals; reading
  // them too early would miss an answer that a handler gives later.
  bool cancelled() const { return cancel_; }
  bool handled() const { return handled_; }
  const std::wstring& path() const { return path_; }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2DownloadStartingEventArgs>(this, id); }
  Ref<DownloadOperation> operation_;
  std::wstring path_;
  // Both flags start false, so a host that sets nothing has neither cancelled the download nor
  // marked it handled, and the proposed path stands.
  bool cancel_ = false;
  bool handled_ = false;
};

// Where the engine saves a download named `name` unless the host says otherwise: the user's
// download folder.
std::wstring default_download_path(const std::wstring& name);
// The download's bytes written to `path`, its folder made first; false when nothing was written.
bool save_download(const std::wstring& path, const std::wstring& uri);

}  // namespace standin
