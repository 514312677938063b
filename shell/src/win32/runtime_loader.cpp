/*
 * Turns a registry entry into a callable engine by stages: folder, version check, DLL, export. A
 * stage that fails ends the chain with a RunError whose text says what was wrong. A Runtime is
 * built once all have succeeded, and it owns the module, which keeps the export's address valid
 * for create_environment. user_data_folder stands apart from the chain and prepares a directory of
 * the kind create_environment takes.
 */
#include "runtime_loader.hpp"

#include "utf8.hpp"

#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace casement::win32 {
namespace {

std::string windows_error(DWORD code) { return "Windows error " + std::to_string(code); }

// The registered folder from one root, or nothing when it holds no usable value there.
std::wstring registered_folder(HKEY root) {
  HKEY key = nullptr;
  // KEY_WOW64_32KEY selects the registry's 32-bit view, which a 64-bit process would otherwise not
  // be reading.
  if (RegOpenKeyExW(root, runtime_client_state_key, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS)
    return {};
  std::wstring folder;
  // Counted in bytes with the terminator. For "C:\W" the first call reports 10, the string is
  // resized to 5 characters, and wcsnlen cuts it back to 4. If the value has outgrown the buffer
  // by the second call, that call fails and the folder counts as absent.
  DWORD bytes = 0;
  // RRF_RT_REG_SZ: text only (REG_EXPAND_SZ comes back expanded), and terminated.
  if (RegGetValueW(key, nullptr, runtime_folder_value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      bytes >= sizeof(wchar_t)) {
    folder.resize(bytes / sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, runtime_folder_value, RRF_RT_REG_SZ, nullptr, folder.data(),
                     &bytes) == ERROR_SUCCESS)
      folder.resize(wcsnlen(folder.c_str(), folder.size()));
    else
      folder.clear();
  }
  RegCloseKey(key);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // Callers append runtime_engine_path, which brings its own leading backslash. A value made of
  // separators alone has become empty here and counts as missing.
  return folder;
}

}  // namespace

HRESULT Runtime::create_environment(
    const std::wstring& user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const {
  // What the first flag selects is not documented; the runtime's own loader passes true.
  return create_(true, 0, user_data_folder.c_str(), options, handler);
}

std::variant<std::wstring, RunError> registered_runtime_folder() {
  // The machine-wide entry wins. The user's entry is read only when the first yields no folder,
  // not when the folder found there later fails to load.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    if (auto folder = registered_folder(root); !folder.empty()) return folder;
  }
  return RunError{"WebView2 runtime not installed: no " + utf8(runtime_folder_value) +
                  " value under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER\\" +
                  utf8(runtime_client_state_key)};
}

std::variant<Runtime, RunError> load_runtime_from(std::wstring folder) {
  // Holds either the version or the text of the refusal; checked first, so a refused runtime's DLL
  // is not loaded.
  auto usable = runtime::usable_version(utf8(folder));
  if (auto* why = std::get_if<std::string>(&usable)) return RunError{std::move(*why)};
  const auto engine = folder + runtime_engine_path;
  // A full path, and the engine's own folder for what it loads in turn: never the search path,
  // which would take whichever DLL of that name comes first.
  Runtime::Module module(LoadLibraryExW(
      engine.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
  if (!module)
    return RunError{"WebView2 runtime not loadable: \"" + utf8(engine) + "\" (" +
                    windows_error(GetLastError()) + ")"};
  auto* create = reinterpret_cast<Runtime::CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), runtime_engine_export)));
  // Returning here also unloads the DLL, as module still owns it.
  if (!create)
    return RunError{"WebView2 runtime incomplete: \"" + utf8(engine) + "\" has no export " +
                    runtime_engine_export};
  return Runtime(std::move(folder), std::get<runtime::Version>(usable), std::move(module), create);
}

std::variant<Runtime, RunError> load_runtime() {
  auto folder = registered_runtime_folder();
  if (auto* error = std::get_if<RunError>(&folder)) return std::move(*error);
  return load_runtime_from(std::get<std::wstring>(std::move(folder)));
}

std::variant<std::wstring, RunError> user_data_folder(std::wstring_view identifier) {
  PWSTR base = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base);
  std::wstring folder = SUCCEEDED(found) ? std::wstring(base) : std::wstring();
  // Freed after the copy above and before the failure check, so both outcomes release it; a null
  // pointer is accepted.
  CoTaskMemFree(base);
  if (FAILED(found)) {
    // Room for "0x", eight digits and the terminator, as in 0x80004005.
    std::array<char, 11> code{};
    std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(found));
    return RunError{"user data folder unavailable: no local application data folder (HRESULT " +
                    std::string(code.data()) + ")"};
  }
  folder += L'\\';
  folder += identifier;
  // Creates the last level only; the folder above it exists by now because of KF_FLAG_CREATE.
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS)
      return RunError{"user data folder unavailable: cannot create \"" + utf8(folder) + "\" (" +
                      windows_error(error) + ")"};
    // The same error comes back when a plain file has the name, so the attributes decide whether
    // the path is usable.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return RunError{"user data folder unavailable: \"" + utf8(folder) +
                      "\" exists and is not a folder"};
  }
  return folder;
}

}  // namespace casement::win32
