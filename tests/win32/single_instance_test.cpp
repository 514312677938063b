// One instance per session: a later claim of the same identifier, from this process or from
// another, ends with AlreadyRunning and reaches the running claim's host through its message loop.
//
// Run as `single_instance_test --claim <identifier>`, the program is the later start of another
// process: it claims and ends with 3 when the identifier was taken, 4 when it was free.

#include "win32/single_instance.hpp"

#include "quiet_host.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace {

using casement::backend::AlreadyRunning;
using casement::win32::InstanceClaim;

constexpr int taken = 3, free_name = 4;

// A host of the given identifier that records what later starts told it.
casement::AppContext context_of(std::string identifier) {
  casement::AppContext context;
  context.config.identifier = std::move(identifier);
  return context;
}

class StartsHost final : public test_support::QuietHost {
public:
  explicit StartsHost(std::string identifier) : QuietHost(context_of(std::move(identifier))) {}
  std::vector<std::string> tokens;  // one per later start heard
  void started_again(const std::string& token) override { tokens.push_back(token); }
};

std::variant<InstanceClaim, AlreadyRunning> claim(StartsHost& host) {
  return casement::win32::claim_instance(host);
}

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

TEST(SingleInstance, LaterClaimsEndAndEachReachesTheRunningHostOnceThroughItsLoop) {
  StartsHost running_host(test_identifier("later"));
  auto running = claim(running_host);
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(running));
  for (std::size_t start = 1; start <= 2; ++start) {
    StartsHost later_host(running_host.context().config.identifier);
    EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(claim(later_host)));
    EXPECT_EQ(running_host.tokens.size(), start - 1) << "heard outside the message loop";
    run_posted();
    // Windows has no activation token: the later start let the running one take the foreground.
    EXPECT_EQ(running_host.tokens, std::vector<std::string>(start, ""));
    EXPECT_TRUE(later_host.tokens.empty());
  }
  // Another identifier is another application.
  StartsHost other(test_identifier("other"));
  EXPECT_TRUE(std::holds_alternative<InstanceClaim>(claim(other)));
}

TEST(SingleInstance, NameIsFreeOnceTheClaimGoesAndTheNextClaimIsReached) {
  StartsHost first_host(test_identifier("again")), second_host(test_identifier("again")),
      later_host(test_identifier("again"));
  {
    auto first = claim(first_host);
    ASSERT_TRUE(std::holds_alternative<InstanceClaim>(first));
  }
  auto second = claim(second_host);
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(second));
  EXPECT_TRUE(std::holds_alternative<AlreadyRunning>(claim(later_host)));
  run_posted();
  EXPECT_TRUE(first_host.tokens.empty());
  EXPECT_EQ(second_host.tokens.size(), 1u);
}

// The way a second start of the program meets the first: another process.
TEST(SingleInstance, AnotherProcessEndsAndReachesTheRunningOne) {
  StartsHost running_host(test_identifier("process"));
  const auto& identifier = running_host.context().config.identifier;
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
  auto running = claim(running_host);
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(running));
  EXPECT_EQ(start(), DWORD(taken));
  // The later process posted before it ended.
  run_posted();
  EXPECT_EQ(running_host.tokens.size(), 1u);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--claim") {
    StartsHost later(argv[2]);
    return std::holds_alternative<AlreadyRunning>(claim(later)) ? taken : free_name;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
