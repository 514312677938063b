#pragma once
// Casement's own environment options for the WebView2 runtime, in place of the ones Microsoft's
// SDK would make: the runtime reads them through ICoreWebView2EnvironmentOptions and, for the
// custom schemes, ICoreWebView2EnvironmentOptions4.

#include "com_ptr.hpp"
#include "webview2.hpp"

#include <string>
#include <vector>

namespace casement::win32 {

struct SchemeRegistration {
  std::wstring scheme;
  bool has_authority_component = false;
  bool treat_as_secure = false;
  // Origins other than the scheme's own whose pages may send requests to it ("https://a.b").
  std::vector<std::wstring> allowed_origins;
};

struct EnvironmentSettings {
  std::wstring additional_browser_arguments;
  std::wstring language;
  // The runtime version whose interfaces the caller was written against.
  std::wstring target_compatible_browser_version;
  bool allow_single_sign_on = false;
};

// A new registration object holding one reference, for the caller.
ComPtr<ICoreWebView2CustomSchemeRegistration> make_scheme_registration(SchemeRegistration scheme);

// A new options object holding one reference, for the caller, with a registration object (as
// make_scheme_registration makes them) for each of `schemes`.
ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(
    EnvironmentSettings settings, std::vector<SchemeRegistration> schemes);

// The options the backend starts the runtime with: the local origin's scheme, `casement`, with an
// authority component (pages see casement://localhost) and treated as secure, so it takes part in
// CORS and secure-context checks like https. `allowed_origins` may send requests to it from pages
// of other origins; the local origin's own pages need no entry.
ComPtr<ICoreWebView2EnvironmentOptions> local_origin_options(
    std::vector<std::wstring> allowed_origins);

}  // namespace casement::win32
