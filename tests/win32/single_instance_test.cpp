// One instance per session: a later claim of the same identifier, from this process or from
// another, ends with AlreadyRunning and reaches the running claim through its message loop.
//
// Run as `single_instance_test --claim <identifier>`, the program is the later start of another
// process: it claims and ends with 3 when the identifier was taken, 4 when it was free.

#include "win32/single_instance.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <variant>

namespace {

using casement::backend::AlreadyRunning;
using casement::win32::claim_instance;
using casement::win32::InstanceClaim;

constexpr int taken = 3, free_name = 4;

std::string test_identifier(const std::string& what) {
  return "io.vintrel.test-" + std::to_string(GetCurrentProcessId()) + "-" + what;
}

// Handles what this thread's queue holds now: a message posted before the call is among it.
void run_posted() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

TEST(SingleInstance, LaterClaimsEndAndEachAsksTheRunningOneOnceThroughItsLoop) {
  const auto identifier = test_identifier("later");
  int asked = 0;
  auto running = claim_instance(identifier, [&] { ++asked; });
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(running));
  for (int start = 1; start <= 2; ++start) {
    int later_asked = 0;
    EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(
        claim_instance(identifier, [&] { ++later_asked; })));
    EXPECT_EQ(asked, start - 1) << "heard outside the message loop";
    run_posted();
    EXPECT_EQ(asked, start);
    EXPECT_EQ(later_asked, 0);
  }
  // Another identifier is another application.
  EXPECT_TRUE(std::holds_alternative<InstanceClaim>(
      claim_instance(test_identifier("other"), [] {})));
}

TEST(SingleInstance, NameIsFreeOnceTheClaimGoesAndTheNextClaimIsReached) {
  const auto identifier = test_identifier("again");
  int first_asked = 0, second_asked = 0;
  {
    auto first = claim_instance(identifier, [&] { ++first_asked; });
    ASSERT_TRUE(std::holds_alternative<InstanceClaim>(first));
  }
  auto second = claim_instance(identifier, [&] { ++second_asked; });
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(second));
  EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(claim_instance(identifier, [] {})));
  run_posted();
  EXPECT_EQ(first_asked, 0);
  EXPECT_EQ(second_asked, 1);
}

// The way a second start of the program meets the first: another process.
TEST(SingleInstance, AnotherProcessEndsAndReachesTheRunningOne) {
  const auto identifier = test_identifier("process");
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const auto start = [&] {
    std::wstring command = L"\"" + std::wstring(self) + L"\" --claim " +
                           std::wstring(identifier.begin(), identifier.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      ADD_FAILURE() << "cannot start the later process (Windows error " << GetLastError() << ")";
      return DWORD(0);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
  };

  EXPECT_EQ(start(), DWORD(free_name));  // nobody holds it yet
  int asked = 0;
  auto running = claim_instance(identifier, [&] { ++asked; });
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(running));
  EXPECT_EQ(start(), DWORD(taken));
  // The later process posted before it ended.
  run_posted();
  EXPECT_EQ(asked, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--claim")
    return std::holds_alternative<AlreadyRunning>(claim_instance(argv[2], [] {})) ? taken
                                                                                   : free_name;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
