#pragma once
// Figures for a run of page-to-native round trips, from the times at which the native side saw
// each call arrive: for sequential calls, the gap between two arrivals is one whole round trip.
// Each program prints them for people, then once more as one `result` line of JSON for
// bench/interleave.py.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct RoundTrips {
  double median_us = -1;
  double p99_us = -1;
  std::size_t calls = 0;
};

inline RoundTrips round_trips(const std::vector<Clock::time_point>& arrivals) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::micro>(arrivals[i] - arrivals[i - 1]).count());
  if (gaps.empty()) return {};
  std::sort(gaps.begin(), gaps.end());
  return {gaps[gaps.size() / 2], gaps[gaps.size() * 99 / 100], gaps.size()};
}

inline double calls_per_second(std::size_t calls, Clock::duration elapsed) {
  return calls / std::chrono::duration<double>(elapsed).count();
}

inline void print_round_trips(const char* what, const RoundTrips& figures) {
  std::printf("%-28s sequential: median %.1f us, p99 %.1f us (%zu calls)\n", what, figures.median_us,
              figures.p99_us, figures.calls);
}

inline void print_rate(const char* what, double calls_per_s) {
  std::printf("%-28s 16 in flight: %.0f calls/s\n", what, calls_per_s);
}

// CPU time spent so far, in microseconds, by this process and by the engine's web processes it
// started (its descendants, whatever sandbox sits between), all threads of each.
struct CpuTimes {
  double ui_us = 0;
  double web_us = 0;
};

inline double task_cpu_us(const std::filesystem::path& process) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double on_cpu_ns = 0;
    if (schedstat >> on_cpu_ns) total += on_cpu_ns / 1000;
  }
  return total;
}

inline CpuTimes cpu_times() {
  timespec self{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &self);
  CpuTimes times{self.tv_sec * 1e6 + self.tv_nsec / 1e3, 0};
  // Parent of every process, then the web processes among our descendants.
  std::map<long, long> parent;
  std::map<long, std::string> name;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const auto pid = std::strtol(entry.path().filename().c_str(), nullptr, 10);
    if (pid <= 0) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    name[pid] = text.substr(open + 1, close - open - 1);
    parent[pid] = std::strtol(text.c_str() + close + 4, nullptr, 10);  // after ") S "
  }
  const long self_pid = getpid();
  for (const auto& [pid, comm] : name) {
    if (comm.rfind("WebKitWebProces", 0) != 0) continue;
    long up = pid;
    for (auto above = parent.find(up); up != self_pid && above != parent.end(); above = parent.find(up))
      up = above->second;
    if (up == self_pid) times.web_us += task_cpu_us("/proc/" + std::to_string(pid));
  }
  return times;
}

// The CPU each call cost in each process between two readings.
struct CpuPerCall {
  double ui_us = -1;
  double web_us = -1;
};

inline CpuPerCall cpu_per_call(const CpuTimes& before, const CpuTimes& after, std::size_t calls) {
  return {(after.ui_us - before.ui_us) / calls, (after.web_us - before.web_us) / calls};
}

inline void print_cpu(const char* what, const CpuPerCall& cpu) {
  std::printf("%-28s 16 in flight: CPU per call %.1f us in the UI process, %.1f us in the web "
              "process\n", what, cpu.ui_us, cpu.web_us);
}

// The line bench/interleave.py reads; its keys are the runner's names for the figures.
inline void print_result(const RoundTrips& sequential, double in_flight_calls_per_s,
                         const CpuPerCall& cpu) {
  std::printf("result {\"sequential_median_us\": %.3f, \"sequential_p99_us\": %.3f, "
              "\"in_flight_calls_per_s\": %.1f, \"ui_cpu_us_per_call\": %.3f, "
              "\"web_cpu_us_per_call\": %.3f}\n",
              sequential.median_us, sequential.p99_us, in_flight_calls_per_s, cpu.ui_us, cpu.web_us);
  std::fflush(stdout);
}

inline long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace bench
