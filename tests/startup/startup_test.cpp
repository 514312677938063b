// The fatal start-up paths, each in a child process: exit status 101, what standard error holds,
// and that the shell was never reached (so no window was created).
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::Exit;

Exit run(const std::string& program, std::vector<std::string> args,
         const std::vector<std::string>& unset = {}) {
  return test_support::run_program(test_support::bin_dir() / program, std::move(args), unset);
}

const char* run_failure = "error while running the application";

TEST(Startup, FailingContextBuilderEndsWithWorkerReportAndOneLine) {
  const auto exit = run("startup_probe", {"failing-builder"});
  EXPECT_EQ(exit.status, 101);
  // The worker's report under its name, with the position and message, then the main thread's line.
  EXPECT_EQ(exit.err.find("thread 'context-builder' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("probe.cpp:"), std::string::npos) << exit.err;
  EXPECT_NE(exit.err.find("invalid window address \"not a url\"\n"), std::string::npos) << exit.err;
  const std::string last = "the generated application context failed during its creation\n";
  ASSERT_GE(exit.err.size(), last.size());
  EXPECT_EQ(exit.err.substr(exit.err.size() - last.size()), last) << exit.err;
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos) << "build-and-run must never start";
}

TEST(Startup, WorkerThatCannotBeCreatedFailsOnTheMainThread) {
  const auto exit = run("startup_probe", {"no-thread"});
  EXPECT_EQ(exit.status, 101);
  EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
  EXPECT_NE(exit.err.find("lib.cpp:"), std::string::npos) << exit.err;
  EXPECT_NE(exit.err.find("unable to create thread with 8MiB stack: "), std::string::npos) << exit.err;
  EXPECT_EQ(exit.err.find("context builder ran"), std::string::npos) << "the builder must never run";
  EXPECT_EQ(exit.err.find(run_failure), std::string::npos);
}

TEST(Startup, BuildAndRunFailureEndsWithTheRunFailureReport) {
  // Without a display the shell cannot build the application; arguments change nothing.
  const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  const auto plain = run("orvanta", {}, unset);
  const auto with_args = run("orvanta", {"--help", "-x", "https://elsewhere.example/"}, unset);
  for (const auto& exit : {plain, with_args}) {
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(exit.err.find("thread 'main' failed at "), 0u) << exit.err;
    EXPECT_NE(exit.err.find(std::string(run_failure) + ": cannot open a display\n"),
              std::string::npos)
        << exit.err;
  }
  EXPECT_EQ(plain.err, with_args.err);
}

}  // namespace
