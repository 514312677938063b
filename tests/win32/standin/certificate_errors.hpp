#pragma once
// A server certificate the engine could not verify, as it asks a host what to do:
// ICoreWebView2_14::add_ServerCertificateErrorDetected with
// ICoreWebView2ServerCertificateErrorDetectedEventArgs.

#include "events.hpp"

#include <string>

namespace standin {

// The engine reads Action once the handlers have returned and every deferral they took is
// complete; its default is COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT.
class CertificateErrorArgs final
    : public Counted<ICoreWebView2ServerCertificateErrorDetectedEventArgs>,
      public Answerable {
public:
  CertificateErrorArgs(std::wstring uri, COREWEBVIEW2_WEB_ERROR_STATUS status)
      : uri_(std::move(uri)), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_ErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override {
    if (!value) return E_POINTER;
    *value = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* value) override {
    return give_string(uri_, value);
  }
  // No certificate object here.
  HRESULT STDMETHODCALLTYPE get_ServerCertificate(ICoreWebView2Certificate**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION* value) override {
    if (!value) return E_POINTER;
    *value = action_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION value) override {
    action_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return deferral(this, out);
  }
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action() const { return action_; }

private:
  void* find(REFIID id) override {
    return as_if<ICoreWebView2ServerCertificateErrorDetectedEventArgs>(this, id);
  }
  std::wstring uri_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action_ =
      COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT;
};

}  // namespace standin
