// Building the application context: what the context worker does at every start; and decoding
// the window icon, which the shell does once at every start while the platform starts.
#include "backend/platform.hpp"
#include "generated_context.hpp"
#include "shell/window_icon.hpp"

#include <benchmark/benchmark.h>

static void BuildContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = vintrel::generate_context();
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(BuildContext)->Unit(benchmark::kMicrosecond);

// The platform's decoder on the context's PNG, on the calling thread.
static void DecodeWindowIcon(benchmark::State& state) {
  const auto icon = vintrel::generate_context().default_window_icon;
  for (auto _ : state) {
    auto pixels = casement::window_icon_pixels(icon, casement::backend::decode_image);
    if (!pixels) state.SkipWithError("the window icon did not decode");
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(DecodeWindowIcon)->Unit(benchmark::kMicrosecond);

// As the shell starts it: on a worker of its own, joined at once (nothing here to overlap).
static void DecodeWindowIconOnWorker(benchmark::State& state) {
  const auto icon = vintrel::generate_context().default_window_icon;
  for (auto _ : state) {
    casement::WindowIconDecoding decoding(icon, casement::backend::decode_image);
    auto pixels = decoding.take();
    if (!pixels) state.SkipWithError("the window icon did not decode");
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(DecodeWindowIconOnWorker)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
