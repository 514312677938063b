// The fatal start-up paths of the Windows program, each in a child process under wine: exit
// status 101, what standard error holds, and that the shell was never reached.
#include "child_process.hpp"

#include "win32/runtime_loader.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using test_support::Exit;

Exit run(const std::string& program, std::vector<std::string> args = {}) {
  return test_support::run_program(test_support::bin_dir() / program, std::move(args));
}

const char* run_failure = "error while running the application";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The system's description of an error code, without its line break.
std::string system_text(DWORD code) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text != nullptr ? text : "";
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

TEST(WindowsStartup, FailingContextBuilderEndsWithWorkerReportAndOneLine) {
  const auto exit = run("startup_probe.exe", {"failing-builder"});
  EXPECT_EQ(exit.status, 101);
  // The worker's report under its thread description, then the main thread's line.
  EXPECT_EQ(exit.err.find("thread 'context-builder' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("probe.cpp:"), std::string::npos) << exit.err;
  EXPECT_NE(exit.err.find("invalid window address \"not a url\""), std::string::npos) << exit.err;
  // The C runtime writes standard error in text mode: a line ends in CR LF.
  EXPECT_TRUE(ends_with(exit.err, "the generated application context failed during its creation\r\n"))
      << exit.err;
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos) << "build-and-run must never start";
}

// The probe refuses the worker's 8 MiB reservation in place of the system (address_space_win32.cpp).
TEST(WindowsStartup, WorkerThatCannotBeCreatedFailsOnTheMainThread) {
  const auto exit = run("startup_probe.exe", {"no-thread"});
  EXPECT_EQ(exit.status, 101);
  EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("lib.cpp:"), std::string::npos) << exit.err;
  // The system's own description of the refusal follows the message.
  EXPECT_NE(exit.err.find("unable to create thread with 8MiB stack: " +
                          system_text(ERROR_NOT_ENOUGH_MEMORY) + "\r\n"),
            std::string::npos)
      << exit.err;
  EXPECT_EQ(exit.err.find("context builder ran"), std::string::npos) << "the builder must never run";
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos);
}

bool runtime_registered() {
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    DWORD size = 0;
    if (RegGetValueW(root, casement::win32::runtime_client_state_key,
                     casement::win32::runtime_folder_value, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY,
                     nullptr, nullptr, &size) == ERROR_SUCCESS)
      return true;
  }
  return false;
}

// Sets environment variables for the children started while it lives.
class ScopedEnvironment {
public:
  explicit ScopedEnvironment(std::vector<std::pair<std::wstring, std::wstring>> values)
      : values_(std::move(values)) {
    for (const auto& [name, value] : values_) SetEnvironmentVariableW(name.c_str(), value.c_str());
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : values_) SetEnvironmentVariableW(name.c_str(), nullptr);
  }

private:
  std::vector<std::pair<std::wstring, std::wstring>> values_;
};

TEST(WindowsStartup, NoRuntimeIsABuildAndRunFailureWhateverTheArgumentsAndEnvironment) {
  ASSERT_FALSE(runtime_registered()) << "a runtime is registered in this prefix";
  const auto plain = run("orvanta.exe");
  const auto with_args = run("orvanta.exe", {"--help", "-x", "https://elsewhere.example/"});
  // What the runtime's own loader would read; the program reads none of them.
  const ScopedEnvironment environment({{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"C:\\windows"},
                                       {L"WEBVIEW2_USER_DATA_FOLDER", L"C:\\users"},
                                       {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}});
  const auto with_environment = run("orvanta.exe");
  const std::string expected = std::string(run_failure) +
                               ": WebView2 runtime not installed: no EBWebView value under "
                               "HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\"
                               "EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}\r\n";
  for (const auto& exit : {plain, with_args, with_environment}) {
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
    EXPECT_TRUE(ends_with(exit.err, expected)) << exit.err;
  }
  EXPECT_EQ(plain.err, with_args.err);
  EXPECT_EQ(plain.err, with_environment.err);
}

}  // namespace
