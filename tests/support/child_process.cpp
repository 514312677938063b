/*
 * Runs a program from the tests and reports how it ended and what it wrote to standard error. The
 * environment is filtered and copied first, then the child is spawned with a pipe as its standard
 * error. The pipe is read to its end before the wait, so a child with much to say cannot block on
 * a full pipe.
 */
#include "child_process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace test_support {

std::filesystem::path bin_dir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Exit run_program(const std::filesystem::path& program, std::vector<std::string> args,
                 const std::vector<std::string>& unset_env) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    // The "=" keeps DISPLAY from also dropping DISPLAY_X.
    for (const auto& name : unset_env) drop |= entry.rfind(name + "=", 0) == 0;
    if (!drop) env.push_back(entry);
  }
  args.insert(args.begin(), program.string());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  Exit exit;
  int fds[2];
  if (pipe(fds) != 0) return exit;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, read() would never report the end.
  close(fds[1]);
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) exit.err.append(buffer.data(), n);
  close(fds[0]);
  if (spawned != 0) return exit;
  int status = 0;
  waitpid(pid, &status, 0);
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exit;
}

}  // namespace test_support
