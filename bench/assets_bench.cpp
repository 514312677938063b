// Serving from the bundle: request resolution plus a fresh decompression per request, beside a
// plain copy of the same bytes, which is the floor any serving path pays.
#include "generated_context.hpp"

#include "assets/asset_server.hpp"

#include <benchmark/benchmark.h>

namespace {

const casement::AssetBundle bundle = vintrel::generate_context().assets;
const casement::SecurityConfig security;

void serve(benchmark::State& state, const char* url) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto response = casement::serve_asset(bundle, security, url);
    if (response.status != 200) state.SkipWithError("not served");
    bytes = response.body.size();
    benchmark::DoNotOptimize(response);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void lookup(benchmark::State& state, const char* key) {
  for (auto _ : state) {
    auto plain = bundle.lookup(key);
    benchmark::DoNotOptimize(plain);
  }
}

void copy(benchmark::State& state, const char* key) {
  const std::vector<std::uint8_t> plain = *bundle.lookup(key);
  for (auto _ : state) {
    std::vector<std::uint8_t> copy(plain);
    benchmark::DoNotOptimize(copy);
  }
  state.counters["bytes"] = static_cast<double>(plain.size());
}

BENCHMARK_CAPTURE(serve, index_html, "casement://localhost/index.html")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookup, index_html, "/index.html")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(copy, index_html, "/index.html")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(serve, shell_svg, "casement://localhost/assets/shell.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lookup, shell_svg, "/assets/shell.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(copy, shell_svg, "/assets/shell.svg")->Unit(benchmark::kMicrosecond);
// The fallback path: three misses before /index.html.
BENCHMARK_CAPTURE(serve, fallback, "casement://localhost/no/such/page")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
