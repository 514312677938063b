// A stand-in for the WebView2 runtime's engine DLL: the export the runtime loader calls, which
// reads the host's options back through their interfaces, records them, and answers as scripted.

#include "standin.hpp"

#include "win32/webview2.hpp"

#include <atomic>
#include <cstring>
#include <cwchar>

namespace {

// One engine per process, as with the real one; the test reads it through StandInRecord.
StandInRecord record;
HRESULT script_returned = S_OK;
HRESULT script_completion = S_OK;

void copy(wchar_t* to, std::size_t size, const wchar_t* from) {
  std::wcsncpy(to, from ? from : L"", size - 1);
  to[size - 1] = L'\0';
}

// Frees a string the host allocated for us, as the interfaces require.
void take(wchar_t* to, std::size_t size, LPWSTR from) {
  copy(to, size, from);
  CoTaskMemFree(from);
}

template <class T>
void release(T* object) {
  object->Release();
  --record.references_held;
}

// The runtime's version, as the name of the folder three levels above the DLL (EBWebView\x64).
void own_version(wchar_t* out, std::size_t size) {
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
  copy(out, size, name ? name + 1 : path);
}

class Environment final : public ICoreWebView2Environment {
public:
  Environment() { ++record.environments_alive; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(ICoreWebView2Environment)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      --record.environments_alive;
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                      ICoreWebView2WebResourceResponse**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* value) override {
    wchar_t version[64];
    own_version(version, 64);
    const auto bytes = (std::wcslen(version) + 1) * sizeof(wchar_t);
    *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    std::memcpy(*value, version, bytes);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override {
    return E_NOTIMPL;
  }

private:
  ~Environment() = default;
  std::atomic<ULONG> refs_{1};
};

void read_scheme(ICoreWebView2CustomSchemeRegistration* registration, StandInScheme& out) {
  LPWSTR name = nullptr;
  if (SUCCEEDED(registration->get_SchemeName(&name))) take(out.name, 64, name);
  registration->get_HasAuthorityComponent(&out.has_authority_component);
  registration->get_TreatAsSecure(&out.treat_as_secure);
  UINT32 count = 0;
  LPWSTR* origins = nullptr;
  if (FAILED(registration->GetAllowedOrigins(&count, &origins))) return;
  for (UINT32 i = 0; i < count; ++i) {
    if (i < 4) copy(out.allowed_origins[i], 128, origins[i]);
    CoTaskMemFree(origins[i]);
  }
  CoTaskMemFree(origins);
  out.allowed_origin_count = count;
}

void read_options(ICoreWebView2EnvironmentOptions* options) {
  ICoreWebView2EnvironmentOptions4* options4 = nullptr;
  record.options4 = options->QueryInterface(__uuidof(ICoreWebView2EnvironmentOptions4),
                                            reinterpret_cast<void**>(&options4));
  if (FAILED(record.options4)) return;
  ++record.references_held;
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  record.registrations = options4->GetCustomSchemeRegistrations(&count, &registrations);
  if (SUCCEEDED(record.registrations)) {
    // Each element came with a reference for us.
    record.references_held += count;
    record.scheme_count = count;
    for (UINT32 i = 0; i < count; ++i) {
      if (i < 4) read_scheme(registrations[i], record.schemes[i]);
      release(registrations[i]);
    }
    CoTaskMemFree(registrations);
  }
  release(options4);
}

}  // namespace

extern "C" __declspec(dllexport) void StandInScript(HRESULT returned, HRESULT completion) {
  script_returned = returned;
  script_completion = completion;
}

extern "C" __declspec(dllexport) const StandInRecord* StandInRecorded() { return &record; }

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptionsInternal(
    bool first_flag, int runtime_type, PCWSTR user_data_folder,
    ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  ++record.calls;
  record.first_flag = first_flag;
  record.runtime_type = runtime_type;
  copy(record.user_data_folder, MAX_PATH, user_data_folder);
  // Held for the call, as an engine that answers later would hold them.
  options->AddRef();
  handler->AddRef();
  record.references_held += 2;
  read_options(options);
  HRESULT result = script_returned;
  if (SUCCEEDED(result)) {
    ++record.handler_calls;
    if (FAILED(script_completion)) {
      handler->Invoke(script_completion, nullptr);
    } else {
      auto* environment = new Environment();
      handler->Invoke(S_OK, environment);
      environment->Release();
    }
  }
  release(handler);
  release(options);
  return result;
}
