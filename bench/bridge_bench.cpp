// greet from page script to page script on the real engine, through Casement's bridge, beside
// the floor program (bench/floor/echo_floor.cpp); and the UI process's memory over 100,000 calls
// (none when the second argument is 0, as bench/interleave.py runs it).
#include "round_trip.hpp"

#include "harness.hpp"
#include "lib.hpp"

#include <cstdlib>

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int memory_calls = argc > 2 ? std::atoi(argv[2]) : 100000;
  if (!e2e::have_display()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  std::vector<bench::Clock::time_point> arrivals;
  bool recording = false;
  auto app = e2e::start_app([&](casement::CommandRequest request) {
    if (recording) arrivals.push_back(bench::Clock::now());
    return vintrel::command_table(std::move(request));
  });
  auto* webview = app->window("main")->webview;
  if (!e2e::load(webview, "casement://localhost/")) return 1;
  auto loop = [](int n) {
    return "const invoke = window.__CASEMENT__.invoke; for (let i = 0; i < " + std::to_string(n) +
           "; ++i) await invoke('greet', {name: 'bench'}); return 0;";
  };

  e2e::run_script(webview, loop(500));
  recording = true;
  e2e::run_script(webview, loop(calls));
  recording = false;
  const auto sequential = bench::round_trips(arrivals);
  bench::print_round_trips("greet (Casement bridge)", sequential);

  const auto cpu_before = bench::cpu_times();
  const auto start = bench::Clock::now();
  e2e::run_script(webview, "const invoke = window.__CASEMENT__.invoke;"
                           "await Promise.all(Array.from({length: 16}, async () => { for (let i = 0; i < " +
                               std::to_string(calls / 16) + "; ++i) await invoke('greet', {name: 'bench'}); })); return 0;");
  const double rate = bench::calls_per_second((calls / 16) * 16, bench::Clock::now() - start);
  const auto cpu = bench::cpu_per_call(cpu_before, bench::cpu_times(), (calls / 16) * 16);
  bench::print_rate("greet (Casement bridge)", rate);
  bench::print_cpu("greet (Casement bridge)", cpu);
  bench::print_result(sequential, rate, cpu);
  if (memory_calls == 0) return 0;

  // Memory: warm up, then many more calls; the UI process should not keep anything per call.
  e2e::run_script(webview, loop(10000));
  const long before = bench::resident_kib();
  for (int done = 0; done < memory_calls; done += 10000) e2e::run_script(webview, loop(10000));
  const long after = bench::resident_kib();
  std::printf("UI process RSS: %ld KiB before, %ld KiB after %d more calls: growth %ld KiB\n",
              before, after, memory_calls, after - before);
  return 0;
}
