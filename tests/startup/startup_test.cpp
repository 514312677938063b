// The fatal start-up paths, each in a child process: exit status 101, what standard error holds,
// and that the shell was never reached (so no window was created).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Exit {
  int status = -1;
  std::string err;
};

std::filesystem::path bin_dir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs a program from the bin directory with the given arguments and environment changes.
Exit run(const std::string& program, std::vector<std::string> args,
         const std::vector<std::string>& unset = {}) {
  const std::string path = (bin_dir() / program).string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    for (const auto& name : unset) drop |= entry.rfind(name + "=", 0) == 0;
    if (!drop) env.push_back(entry);
  }
  args.insert(args.begin(), path);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  Exit exit;
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = read(pipe_fds[0], buffer.data(), buffer.size())) > 0;) exit.err.append(buffer.data(), n);
  close(pipe_fds[0]);
  if (spawned != 0) return exit;
  int status = 0;
  waitpid(pid, &status, 0);
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exit;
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
