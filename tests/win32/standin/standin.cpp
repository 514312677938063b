// The stand-in WebView2 engine DLL: the export the runtime loader calls, which reads the host's
// options back through their interfaces, records them, and answers as scripted: by default with
// an environment, later, on the calling thread, as the real engine does.

#include "scenario.hpp"
#include "standin.hpp"
#include "webview.hpp"

#include <cwchar>

namespace {

using standin::engine;
using standin::Held;

void copy(wchar_t* to, std::size_t size, const wchar_t* from) {
  std::wcsncpy(to, from ? from : L"", size - 1);
  to[size - 1] = L'\0';
}

// Frees a string the host allocated for us, as the interfaces require.
void take(wchar_t* to, std::size_t size, LPWSTR from) {
  copy(to, size, from);
  CoTaskMemFree(from);
}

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

// A text option as the engine reads it (ICoreWebView2EnvironmentOptions): null is "not given",
// unlike an empty text.
std::string text_option(HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*),
                        ICoreWebView2EnvironmentOptions* options) {
  LPWSTR value = nullptr;
  if (FAILED((options->*get)(&value))) return "failed";
  if (!value) return "null";
  std::string text = "\"" + standin::utf8(value) + "\"";
  CoTaskMemFree(value);
  return text;
}

void read_options(ICoreWebView2EnvironmentOptions* options) {
  auto& record = engine().record;
  engine().log.fact(
      {"options",
       text_option(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, options),
       text_option(&ICoreWebView2EnvironmentOptions::get_Language, options),
       text_option(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, options)});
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
      registrations[i]->Release();
      --record.references_held;
    }
    CoTaskMemFree(registrations);
  }
  options4->Release();
  --record.references_held;
  for (UINT32 i = 0; i < count && i < 4; ++i) {
    const auto& scheme = record.schemes[i];
    engine().log.fact({"scheme", standin::utf8(scheme.name),
                       scheme.has_authority_component ? "authority" : "no-authority",
                       scheme.treat_as_secure ? "secure" : "not-secure"});
  }
}

// What the next call answers (StandInScript).
HRESULT script_returned = S_OK;
HRESULT script_completion = S_OK;

}  // namespace

extern "C" __declspec(dllexport) void StandInScript(HRESULT returned, HRESULT completion) {
  script_returned = returned;
  script_completion = completion;
}

extern "C" __declspec(dllexport) const StandInRecord* StandInRecorded() { return &engine().record; }

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptionsInternal(
    bool /* not documented: not read */, int runtime_type, PCWSTR user_data_folder,
    ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  auto& record = engine().record;
  ++record.calls;
  record.runtime_type = runtime_type;
  copy(record.user_data_folder, MAX_PATH, user_data_folder);
  if (!options || !handler) return E_POINTER;
  read_options(options);
  const HRESULT result = script_returned;
  if (FAILED(result)) return result;
  if (record.calls == 1) standin::load_scenario();
  engine().log.fact({"environment", "requested", standin::utf8(user_data_folder ? user_data_folder : L"")});
  // Answered later: the options and the handler are held until then, as an engine answering
  // from another process holds them.
  standin::post([options = Held<ICoreWebView2EnvironmentOptions>(options),
                 handler = Held<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(handler),
                 completion = script_completion] {
    ++engine().record.handler_calls;
    if (FAILED(completion)) {
      handler->Invoke(completion, nullptr);
      return;
    }
    auto environment = standin::Ref<standin::Environment>::adopt(new standin::Environment());
    engine().log.fact({"environment", "created"});
    handler->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    standin::log_end();
    engine().log.close();
  }
  return TRUE;
}
