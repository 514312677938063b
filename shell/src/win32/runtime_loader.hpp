#pragma once
// Finds the installed WebView2 runtime and starts it without Microsoft's loader DLL: the runtime's
// folder from the registry, its version from the folder's name, its engine DLL by full path.

#include "webview2.hpp"

#include <casement/builder.hpp>
#include "version/runtime_version.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace casement::win32 {

// The registry names of runtime_version.hpp (ASCII), widened for the W calls.
template <std::size_t N>
consteval std::array<wchar_t, N> widened(const char (&text)[N]) {
  std::array<wchar_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<wchar_t>(text[i]);
  return out;
}
inline constexpr auto runtime_client_state_key_text = widened(runtime::client_state_key);
inline constexpr auto runtime_folder_value_text = widened(runtime::folder_value);
inline constexpr const wchar_t* runtime_client_state_key = runtime_client_state_key_text.data();
inline constexpr const wchar_t* runtime_folder_value = runtime_folder_value_text.data();
// The engine DLL, under the runtime's folder.
inline constexpr wchar_t runtime_engine_path[] = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
inline constexpr char runtime_engine_export[] = "CreateWebViewEnvironmentWithOptionsInternal";

// A loaded engine DLL. The environments it creates run code from it: keep this for as long as
// any of them lives.
class Runtime {
public:
  const std::wstring& folder() const { return folder_; }
  const runtime::Version& version() const { return version_; }

  // Asks the engine for an environment of the installed runtime; it calls `handler` with the
  // environment or with its failure, on this thread, now or later. Returns the engine's own
  // answer to the request.
  HRESULT create_environment(
      const std::wstring& user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const;

  // The engine's export, as the runtime's own loader calls it. runtimeType 0 is the installed
  // (Evergreen) runtime, 1 a fixed-version one.
  using CreateEnvironment = HRESULT(STDMETHODCALLTYPE*)(
      bool, int runtime_type, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

private:
  struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };
  using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

  Runtime(std::wstring folder, runtime::Version version, Module module, CreateEnvironment create)
      : folder_(std::move(folder)), version_(version), module_(std::move(module)),
        create_(create) {}
  friend std::variant<Runtime, RunError> load_runtime_from(std::wstring folder);

  std::wstring folder_;
  runtime::Version version_;
  Module module_;
  CreateEnvironment create_;
};

// The installed runtime's folder as registered, without a trailing separator.
std::variant<std::wstring, RunError> registered_runtime_folder();

// Checks the version of the runtime in `folder` and loads its engine.
std::variant<Runtime, RunError> load_runtime_from(std::wstring folder);

// registered_runtime_folder, then load_runtime_from.
std::variant<Runtime, RunError> load_runtime();

// %LOCALAPPDATA%\<identifier>, created if missing: the runtime's profile must be writable, and
// the program's own folder under Program Files is not.
std::variant<std::wstring, RunError> user_data_folder(std::wstring_view identifier);

}  // namespace casement::win32
