// The fatal start-up paths, each in a child process (under wine for the Windows program): exit
// status 101, what standard error holds, and that the shell was never reached (so no window was
// created). One source for both platforms; what differs is named below.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "win32/runtime_loader.hpp"

#include <windows.h>
#endif

namespace {

using test_support::Exit;

#ifdef _WIN32
const std::string executable_suffix = ".exe";
// The C runtime writes standard error in text mode: a line ends in CR LF.
const std::string line_end = "\r\n";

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

// The probe refuses the worker's 8 MiB reservation in place of the system
// (address_space_win32.cpp); the system's own description of the refusal follows the message.
const std::string thread_refusal = system_text(ERROR_NOT_ENOUGH_MEMORY) + line_end;

// The prefix has no runtime registered (the test checks that first), whatever the environment.
const std::vector<std::string> without_engine = {};
const std::string no_engine =
    "WebView2 runtime not installed: no EBWebView value under HKEY_LOCAL_MACHINE or "
    "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\"
    "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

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
#else
const std::string executable_suffix;
const std::string line_end = "\n";
// The probe lowers the address-space limit (address_space_posix.cpp); the reason's words are the
// C library's and are not pinned.
const std::string thread_refusal;
// Without a display the shell cannot build the application.
const std::vector<std::string> without_engine = {"DISPLAY", "WAYLAND_DISPLAY"};
const std::string no_engine = "cannot open a display";
#endif

Exit run(const std::string& program, std::vector<std::string> args = {},
         const std::vector<std::string>& unset = {}) {
  return test_support::run_program(test_support::bin_dir() / (program + executable_suffix),
                                   std::move(args), unset);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string run_failure = "error while running the application";

TEST(Startup, FailingContextBuilderEndsWithWorkerReportAndOneLine) {
  const auto exit = run("startup_probe", {"failing-builder"});
  EXPECT_EQ(exit.status, 101);
  // The worker's report under its thread's name, with the position and message, then the main
  // thread's line.
  EXPECT_EQ(exit.err.find("thread 'context-builder' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("probe.cpp:"), std::string::npos) << exit.err;
  EXPECT_NE(exit.err.find("invalid window address \"not a url\"" + line_end), std::string::npos)
      << exit.err;
  EXPECT_TRUE(ends_with(exit.err,
                        "the generated application context failed during its creation" + line_end))
      << exit.err;
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos) << "build-and-run must never start";
}

TEST(Startup, WorkerThatCannotBeCreatedFailsOnTheMainThread) {
  const auto exit = run("startup_probe", {"no-thread"});
  EXPECT_EQ(exit.status, 101);
  EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("lib.cpp:"), std::string::npos) << exit.err;
  EXPECT_NE(exit.err.find("unable to create thread with 8MiB stack: " + thread_refusal),
            std::string::npos)
      << exit.err;
  EXPECT_EQ(exit.err.find("context builder ran"), std::string::npos) << "the builder must never run";
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos);
}

TEST(Startup, BuildAndRunFailureEndsWithTheRunFailureReport) {
#ifdef _WIN32
  ASSERT_FALSE(runtime_registered()) << "a runtime is registered in this prefix";
#endif
  // Without what the shell needs to build the application; arguments change nothing.
  std::vector<Exit> exits = {
      run("orvanta", {}, without_engine),
      run("orvanta", {"--help", "-x", "https://elsewhere.example/"}, without_engine)};
#ifdef _WIN32
  {
    // What the runtime's own loader would read; the program reads none of them.
    const ScopedEnvironment environment({{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"C:\\windows"},
                                         {L"WEBVIEW2_USER_DATA_FOLDER", L"C:\\users"},
                                         {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}});
    exits.push_back(run("orvanta"));
  }
#endif
  for (const auto& exit : exits) {
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
    EXPECT_TRUE(ends_with(exit.err, run_failure + ": " + no_engine + line_end)) << exit.err;
    EXPECT_EQ(exit.err, exits.front().err);
  }
}

}  // namespace
