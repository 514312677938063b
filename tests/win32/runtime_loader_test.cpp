// The runtime loader against a stand-in engine under wine: the registry entry and folder layout
// an installed runtime leaves, each failure the run-failure report names, and the environment
// created through our own options object with no reference to it left behind.
//
// The stand-in engines (casement_standin_engine.dll, casement_no_export_engine.dll) are built
// beside this program. The test writes the runtime's registry value in its own wine prefix and
// removes it again.

#include "standin/standin.hpp"
#include "win32/environment_options.hpp"
#include "win32/runtime_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using casement::RunError;
using casement::win32::ComPtr;
using casement::win32::load_runtime;
using casement::win32::Runtime;

const std::wstring key = casement::win32::runtime_client_state_key;
// The engine export's runtimeType: 0 for an installed runtime, 1 for a fixed-version one.
constexpr int installed_runtime_type = 0;

std::string utf8(std::wstring_view text) {
  std::string out(text.size() * 3, '\0');
  out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                 out.data(), static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}

fs::path beside_this_program(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / name;
}

ULONG references(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// The runtime's registry value in one root, as its installer (a 32-bit program) writes it.
struct Registration {
  HKEY root;
  std::wstring folder;
  DWORD type = REG_SZ;
};

LSTATUS write(const Registration& entry) {
  HKEY opened = nullptr;
  auto status = RegCreateKeyExW(entry.root, key.c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &opened, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(opened, casement::win32::runtime_folder_value, 0, entry.type,
                          reinterpret_cast<const BYTE*>(entry.folder.c_str()),
                          static_cast<DWORD>((entry.folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return status;
}

void unregister(HKEY root) {
  RegDeleteKeyExW(root, key.c_str(), KEY_WOW64_32KEY, 0);
}

enum class Engine { none, standin, no_export };

// A scratch place for runtime folders, and the registry left as it was found.
class RuntimeLoader : public testing::Test {
protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    unregister(HKEY_LOCAL_MACHINE);
    unregister(HKEY_CURRENT_USER);
    fs::remove_all(root_);
  }

  // Nothing registered, no runtime folders.
  void reset() {
    TearDown();
    fs::create_directories(root_);
  }

  // A runtime folder named `name` holding `engine` where the runtime keeps its engine DLL.
  std::wstring install(const std::wstring& name, Engine engine) {
    const auto folder = root_ / name;
    const auto x64 = folder / L"EBWebView" / L"x64";
    fs::create_directories(x64);
    if (engine != Engine::none) {
      fs::copy_file(beside_this_program(engine == Engine::standin
                                            ? L"casement_standin_engine.dll"
                                            : L"casement_no_export_engine.dll"),
                    x64 / L"EmbeddedBrowserWebView.dll");
    }
    return folder.wstring();
  }

  std::wstring engine_path(const std::wstring& folder) {
    return folder + casement::win32::runtime_engine_path;
  }

  void register_in(HKEY root, const std::wstring& folder, DWORD type = REG_SZ) {
    ASSERT_EQ(write({root, folder, type}), ERROR_SUCCESS);
  }

  const fs::path root_ =
      fs::temp_directory_path() / ("casement-runtime-" + std::to_string(GetCurrentProcessId()));
};

std::string failure_of(std::variant<Runtime, RunError> loaded) {
  if (auto* error = std::get_if<RunError>(&loaded)) return error->message;
  return "(loaded " + utf8(std::get<Runtime>(loaded).folder()) + ")";
}

TEST_F(RuntimeLoader, EveryMissingPieceIsNamedInTheFailure) {
  struct Case {
    const char* name;
    std::wstring folder_name;  // empty: nothing registered
    Engine engine;
    std::string (*expected)(const std::string& folder, const std::string& engine);
  };
  const Case cases[] = {
      {"nothing registered", L"", Engine::standin,
       [](const std::string&, const std::string&) {
         return std::string(
             "WebView2 runtime not installed: no EBWebView value under HKEY_LOCAL_MACHINE or "
             "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\"
             "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}");
       }},
      {"a folder not named by a version", L"Application", Engine::standin,
       [](const std::string& folder, const std::string&) {
         return "WebView2 runtime version unreadable: the folder \"" + folder +
                "\" is not named by a version (four numbers such as 145.0.3800.47)";
       }},
      {"too old", L"120.0.1500.10", Engine::standin,
       [](const std::string&, const std::string&) {
         return std::string("WebView2 runtime too old: found 120.0.1500.10 (build 1500), need "
                            "build 3240 or newer");
       }},
      {"no engine DLL", L"145.0.3800.47", Engine::none,
       [](const std::string&, const std::string& engine) {
         return "WebView2 runtime not loadable: \"" + engine + "\" (Windows error 126)";
       }},
      {"an engine DLL without the export", L"145.0.3800.47", Engine::no_export,
       [](const std::string&, const std::string& engine) {
         return "WebView2 runtime incomplete: \"" + engine +
                "\" has no export CreateWebViewEnvironmentWithOptionsInternal";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    std::wstring folder;
    if (!c.folder_name.empty()) {
      folder = install(c.folder_name, c.engine);
      register_in(HKEY_CURRENT_USER, folder);
    }
    EXPECT_EQ(failure_of(load_runtime()), c.expected(utf8(folder), utf8(engine_path(folder))));
  }
}

TEST_F(RuntimeLoader, FindsTheRegisteredFolderMachineWideFirst) {
  const auto user = install(L"145.0.3800.47", Engine::standin);
  const auto machine = root_ / L"machine" / L"146.0.3856.0";
  fs::create_directories(machine);
  struct Case {
    const char* name;
    std::optional<Registration> machine_entry;
    std::optional<Registration> user_entry;
    std::optional<std::wstring> expected;  // nothing: not registered
  };
  const Case cases[] = {
      {"the user's", std::nullopt, Registration{HKEY_CURRENT_USER, user}, user},
      {"a trailing separator", std::nullopt, Registration{HKEY_CURRENT_USER, user + L"\\"}, user},
      {"the machine's before the user's", Registration{HKEY_LOCAL_MACHINE, machine.wstring()},
       Registration{HKEY_CURRENT_USER, user}, machine.wstring()},
      {"an empty machine value", Registration{HKEY_LOCAL_MACHINE, L""},
       Registration{HKEY_CURRENT_USER, user}, user},
      // RegGetValueW expands a REG_EXPAND_SZ value as it reads it; anything but text is no
      // folder.
      {"a value that is no text", std::nullopt,
       Registration{HKEY_CURRENT_USER, user, REG_BINARY}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unregister(HKEY_LOCAL_MACHINE);
    unregister(HKEY_CURRENT_USER);
    for (const auto& entry : {c.machine_entry, c.user_entry}) {
      if (!entry) continue;
      const auto written = write(*entry);
      if (written == ERROR_ACCESS_DENIED) GTEST_SKIP() << "this prefix denies writing to HKLM";
      ASSERT_EQ(written, ERROR_SUCCESS);
    }
    auto found = casement::win32::registered_runtime_folder();
    if (c.expected) {
      ASSERT_TRUE(std::holds_alternative<std::wstring>(found))
          << std::get<RunError>(found).message;
      EXPECT_EQ(utf8(std::get<std::wstring>(found)), utf8(*c.expected));
    } else {
      EXPECT_TRUE(std::holds_alternative<RunError>(found));
    }
  }
}

// The host's side of the environment's creation, counting what the engine hands it.
class CompletedHandler final : public ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IUnknown) ||
        id == __uuidof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, ICoreWebView2Environment* created) override {
    ++calls;
    result = error;
    environment = created;  // a reference of our own, released with the handler
    return S_OK;
  }

  ULONG refs = 1;
  int calls = 0;
  HRESULT result = E_UNEXPECTED;
  ComPtr<ICoreWebView2Environment> environment;
};

// Runs this thread's messages until `done` holds; false when nothing came for ten seconds.
template <class Done>
bool pump_until(Done done) {
  while (!done()) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT) != WAIT_OBJECT_0)
      return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

// The loaded stand-in's side channel, found by the engine's full path.
struct StandIn {
  explicit StandIn(const std::wstring& engine) : module(GetModuleHandleW(engine.c_str())) {}
  void script(HRESULT returned, HRESULT completion) const {
    reinterpret_cast<StandInScriptFunction*>(
        reinterpret_cast<void*>(GetProcAddress(module, standin_script_export)))(returned,
                                                                                completion);
  }
  const StandInRecord& record() const {
    return *reinterpret_cast<StandInRecordFunction*>(
        reinterpret_cast<void*>(GetProcAddress(module, standin_record_export)))();
  }
  HMODULE module;
};

TEST_F(RuntimeLoader, CreatesTheEnvironmentWithTheLocalSchemeAndLeaksNoReference) {
  const auto folder = install(L"145.0.3800.47", Engine::standin);
  register_in(HKEY_CURRENT_USER, folder);
  auto loaded = load_runtime();
  ASSERT_TRUE(std::holds_alternative<Runtime>(loaded)) << std::get<RunError>(loaded).message;
  const auto& runtime = std::get<Runtime>(loaded);
  EXPECT_EQ(runtime.version(), (casement::runtime::Version{145, 0, 3800, 47}));
  const StandIn standin(engine_path(folder));
  ASSERT_NE(standin.module, nullptr) << "the engine was not loaded from the runtime's folder";

  const std::wstring profile = (root_ / L"profile").wstring();
  auto options =
      casement::win32::local_origin_options(L"145.0.3800.47", {L"https://community.example.org"});
  struct Case {
    const char* name;
    HRESULT returned;
    HRESULT completion;
  };
  const Case cases[] = {
      {"created", S_OK, S_OK},
      {"the engine fails in the handler", S_OK, E_ACCESSDENIED},
      {"the engine refuses at once", E_INVALIDARG, S_OK},
  };
  int calls = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompletedHandler handler;
    standin.script(c.returned, c.completion);
    EXPECT_EQ(runtime.create_environment(profile, options.Get(), &handler), c.returned);
    // The engine answers later, on this thread, never inside the call.
    EXPECT_EQ(handler.calls, 0);
    if (SUCCEEDED(c.returned)) {
      ASSERT_TRUE(pump_until([&] { return handler.calls > 0; }));
    }
    const auto& seen = standin.record();
    EXPECT_EQ(seen.calls, ++calls);
    // The runtime found through the installer's registry entry is asked for as the installed
    // kind, not as a fixed-version one.
    EXPECT_EQ(seen.runtime_type, installed_runtime_type);
    EXPECT_EQ(utf8(seen.user_data_folder), utf8(profile));
    EXPECT_EQ(seen.options4, S_OK);
    EXPECT_EQ(seen.registrations, S_OK);
    ASSERT_EQ(seen.scheme_count, 1u);
    EXPECT_EQ(utf8(seen.schemes[0].name), "casement");
    EXPECT_TRUE(seen.schemes[0].has_authority_component);
    EXPECT_TRUE(seen.schemes[0].treat_as_secure);
    // The local origin's own POSTs carry an Origin header too: it is allowed first.
    ASSERT_EQ(seen.schemes[0].allowed_origin_count, 2u);
    EXPECT_EQ(utf8(seen.schemes[0].allowed_origins[0]), "casement://localhost");
    EXPECT_EQ(utf8(seen.schemes[0].allowed_origins[1]), "https://community.example.org");

    if (FAILED(c.returned)) {
      EXPECT_EQ(handler.calls, 0);
    } else {
      EXPECT_EQ(handler.calls, 1);
      EXPECT_EQ(handler.result, c.completion);
      EXPECT_EQ(handler.environment != nullptr, SUCCEEDED(c.completion));
    }
    if (handler.environment) {
      LPWSTR version = nullptr;
      ASSERT_EQ(handler.environment->get_BrowserVersionString(&version), S_OK);
      EXPECT_EQ(utf8(version), "145.0.3800.47");
      CoTaskMemFree(version);
      handler.environment.Reset();
    }
    // Every reference the engine took is given back: to the options, their registration, the
    // handler; and the environment went with the handler's.
    EXPECT_EQ(seen.references_held, 0);
    EXPECT_EQ(seen.environments_alive, 0);
    EXPECT_EQ(references(options.Get()), 1u);
    EXPECT_EQ(handler.refs, 1u);
  }
  // The registration the engine read (and released) is still the options' own, once.
  ComPtr<ICoreWebView2EnvironmentOptions4> options4;
  ASSERT_EQ(options.As(&options4), S_OK);
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(options4->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(references(registrations[0]), 2u);  // the options' and this array's
  registrations[0]->Release();
  CoTaskMemFree(registrations);
}

// As Microsoft's own options object answers: a text never set is null (and S_OK), not an empty
// text; a null put unsets it again; the target version is the runtime's found.
TEST(EnvironmentOptions, AnswerNullForTextsNeverSetAndTheRuntimesVersionAsTarget) {
  auto options = casement::win32::local_origin_options(L"145.0.3800.47", {});
  using Getter = HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*)(LPWSTR*);
  using Putter = HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*)(LPCWSTR);
  struct Case {
    const char* name;
    Getter get;
    Putter put;
    std::optional<std::string> first;
  };
  const Case cases[] = {
      {"additional browser arguments",
       &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments,
       &ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments, std::nullopt},
      {"language", &ICoreWebView2EnvironmentOptions::get_Language,
       &ICoreWebView2EnvironmentOptions::put_Language, std::nullopt},
      {"target compatible browser version",
       &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion,
       &ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion, "145.0.3800.47"},
  };
  const auto read = [&](Getter get) -> std::optional<std::string> {
    LPWSTR value = reinterpret_cast<LPWSTR>(1);  // not null: the getter must write it
    EXPECT_EQ((options.Get()->*get)(&value), S_OK);
    if (!value) return std::nullopt;
    std::string text = utf8(value);
    CoTaskMemFree(value);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.get), c.first);
    ASSERT_EQ((options.Get()->*c.put)(L""), S_OK);
    EXPECT_EQ(read(c.get), std::optional<std::string>(""));
    ASSERT_EQ((options.Get()->*c.put)(L"de-DE"), S_OK);
    EXPECT_EQ(read(c.get), std::optional<std::string>("de-DE"));
    ASSERT_EQ((options.Get()->*c.put)(nullptr), S_OK);
    EXPECT_EQ(read(c.get), std::nullopt);
    EXPECT_EQ((options.Get()->*c.get)(nullptr), E_POINTER);
  }
  BOOL single_sign_on = TRUE;
  ASSERT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on), S_OK);
  EXPECT_EQ(single_sign_on, FALSE);
}

TEST(EnvironmentOptions, AnswerForOneObjectThroughBothInterfaces) {
  auto options = casement::win32::local_origin_options(L"145.0.3800.47", {});
  ComPtr<ICoreWebView2EnvironmentOptions4> options4;
  ASSERT_EQ(options.As(&options4), S_OK);
  ComPtr<IUnknown> from_options, from_options4;
  ASSERT_EQ(options.As(&from_options), S_OK);
  ASSERT_EQ(options4.As(&from_options4), S_OK);
  EXPECT_EQ(from_options.Get(), from_options4.Get());
  ComPtr<ICoreWebView2EnvironmentOptions> back;
  ASSERT_EQ(options4.As(&back), S_OK);
  EXPECT_EQ(back.Get(), options.Get());
  ComPtr<ICoreWebView2Environment> other;
  EXPECT_EQ(options.As(&other), E_NOINTERFACE);
  EXPECT_EQ(other.Get(), nullptr);
  // The caller's, four interface pointers and this one.
  EXPECT_EQ(references(options.Get()), 5u);
}

// %LOCALAPPDATA%\<identifier>, made when missing; something else in its place is a failure.
TEST(UserDataFolder, IsMadeUnderLocalAppDataOnce) {
  const std::wstring identifier = L"io.vintrel.test-" + std::to_wstring(GetCurrentProcessId());
  wchar_t local[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
  const auto expected = fs::path(local) / identifier;
  fs::remove_all(expected);

  for (const char* round : {"made", "already there"}) {
    SCOPED_TRACE(round);
    auto folder = casement::win32::user_data_folder(identifier);
    ASSERT_TRUE(std::holds_alternative<std::wstring>(folder))
        << std::get<RunError>(folder).message;
    EXPECT_EQ(utf8(std::get<std::wstring>(folder)), utf8(expected.wstring()));
    EXPECT_TRUE(fs::is_directory(expected));
  }

  fs::remove_all(expected);
  CloseHandle(CreateFileW(expected.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  auto blocked = casement::win32::user_data_folder(identifier);
  fs::remove_all(expected);
  ASSERT_TRUE(std::holds_alternative<RunError>(blocked));
  EXPECT_EQ(std::get<RunError>(blocked).message,
            "user data folder unavailable: \"" + utf8(expected.wstring()) +
                "\" exists and is not a folder");
}

}  // namespace
