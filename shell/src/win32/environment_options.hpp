#pragma once
// Casement's own environment options for the WebView2 runtime, in place of the ones Microsoft's
// SDK would make: the runtime reads them through ICoreWebView2EnvironmentOptions and, for the
// custom schemes, ICoreWebView2EnvironmentOptions4.

#include "com_ptr.hpp"
#include "webview2.hpp"

#include <optional>
#include <string>
#include <vector>

namespace casement::win32 {

struct SchemeRegistration {
  std::wstring scheme;
  bool has_authority_component = false;
  bool treat_as_secure = false;
  // Origins whose pages may send requests to it ("https://a.b"). The engine checks even the
  // scheme's own pages against it: a POST always carries an Origin header.
  std::vector<std::wstring> allowed_origins;
};

// Texts never set are answered as null, as Microsoft's own options object answers them: the
// engine reads an empty text as a value given.
struct EnvironmentSettings {
  std::optional<std::wstring> additional_browser_arguments;
  std::optional<std::wstring> language;
  // The runtime version whose interfaces the caller was written against.
  std::optional<std::wstring> target_compatible_browser_version;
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
// CORS and secure-context checks like https. The local origin itself may send requests to it, and
// so may pages of `other_origins`. `runtime_version` is the version of the runtime found, which
// the backend targets: it is compatible with itself by construction, and the loader has already
// refused one older than the backend needs.
ComPtr<ICoreWebView2EnvironmentOptions> local_origin_options(
    std::wstring runtime_version, std::vector<std::wstring> other_origins);

}  // namespace casement::win32
