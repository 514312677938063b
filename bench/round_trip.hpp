#pragma once
// Figures for a run of page-to-native round trips, from the times at which the native side saw
// each call arrive: for sequential calls, the gap between two arrivals is one whole round trip.
// Each program prints them for people, then once more as one `result` line of JSON for
// bench/interleave.py.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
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

// The line bench/interleave.py reads; its keys are the runner's names for the figures.
inline void print_result(const RoundTrips& sequential, double in_flight_calls_per_s) {
  std::printf("result {\"sequential_median_us\": %.3f, \"sequential_p99_us\": %.3f, "
              "\"in_flight_calls_per_s\": %.1f}\n",
              sequential.median_us, sequential.p99_us, in_flight_calls_per_s);
  std::fflush(stdout);
}

inline long resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace bench
