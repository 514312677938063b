// Time from exec to the main window mapped and to its first navigation reaching the site, for one
// start of one program: startup_bench PORT PROGRAM [ARG...]. Needs a display. The program finds
// the site in VINTREL_LOOPBACK_SITE (Vintrel's loopback build) or in its arguments (the floor).
// One start per process, so that bench/interleave.py decides the order of the programs it
// compares and every start has the same observer, fresh.
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Times {
  double mapped_ms = -1;
  double navigation_ms = -1;
};

int listen_on(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    std::perror("listen");
    std::exit(1);
  }
  return fd;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Times measure(Display* display, int listener, std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  XSync(display, True);  // drop whatever the display reported before the start
  Times times;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return times;
  const int x_fd = ConnectionNumber(display);
  while (since(start) < 20000 && (times.mapped_ms < 0 || times.navigation_ms < 0)) {
    pollfd fds[2] = {{x_fd, POLLIN, 0}, {listener, POLLIN, 0}};
    poll(fds, 2, 50);
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && times.mapped_ms < 0) times.mapped_ms = since(start);
    }
    if (fds[1].revents & POLLIN) {
      const int client = accept(listener, nullptr, nullptr);
      if (client >= 0) {
        if (times.navigation_ms < 0) times.navigation_ms = since(start);
        close(client);  // the page itself is not what is measured
      }
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  for (int client; (client = accept(listener, nullptr, nullptr)) >= 0;) close(client);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench PORT PROGRAM [ARG...]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const int listener = listen_on(port);
  const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/";
  setenv("VINTREL_LOOPBACK_SITE", site.c_str(), 1);
  const auto times = measure(display, listener, std::vector<std::string>(argv + 2, argv + argc));
  std::printf("%s: window mapped %.1f ms, first request at the site %.1f ms after exec\n", argv[2],
              times.mapped_ms, times.navigation_ms);
  std::printf("result {\"mapped_ms\": %.3f, \"first_request_ms\": %.3f}\n", times.mapped_ms,
              times.navigation_ms);
  return times.mapped_ms < 0 || times.navigation_ms < 0 ? 1 : 0;
}
