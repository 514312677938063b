// Building the application context: what the context worker does at every start.
#include "generated_context.hpp"

#include <benchmark/benchmark.h>

static void BuildContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = vintrel::generate_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BuildContext)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
