#pragma once
// Figures for a run of page-to-native round trips, from the times at which the native side saw
// each call arrive: for sequential calls, the gap between two arrivals is one whole round trip.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline void print_round_trips(const char* what, const std::vector<Clock::time_point>& arrivals) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::micro>(arrivals[i] - arrivals[i - 1]).count());
  if (gaps.empty()) return;
  std::sort(gaps.begin(), gaps.end());
  std::printf("%-28s sequential: median %.1f us, p99 %.1f us (%zu calls)\n", what,
              gaps[gaps.size() / 2], gaps[gaps.size() * 99 / 100], gaps.size());
}

inline void print_rate(const char* what, std::size_t calls, Clock::duration elapsed) {
  std::printf("%-28s 16 in flight: %.0f calls/s\n", what,
              calls / std::chrono::duration<double>(elapsed).count());
}

inline long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace bench
