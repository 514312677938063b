// One access decision on the real generated policy: a granted plug-in call, refusals at each
// step where they can happen, and an application command that skips the check.
#include "generated_context.hpp"

#include "policy/decision.hpp"

#include <benchmark/benchmark.h>

namespace {

// Built once, before main, so generating the context is not part of any timing.
const casement::Policy policy = vintrel::generate_context().policy;

// The address is the same for both origin kinds, so a remote case differs from a local one in its
// kind alone.
casement::Caller caller(casement::Origin::Kind kind, const char* window) {
  return {window, window, casement::Origin{kind, "casement://localhost"}, "casement://localhost/"};
}

// Takes the decision once before timing and compares it with the expected kind. If the generated
// policy changes, the case reports an error instead of timing a different path under the old name.
void decide(benchmark::State& state, const char* name, casement::Origin::Kind kind,
            const char* window, casement::Decision::Kind expected) {
  const auto from = caller(kind, window);
  if (casement::decide(policy, name, from).kind != expected) {
    state.SkipWithError("unexpected decision");
    return;
  }
  for (auto _ : state) {
    auto decision = casement::decide(policy, name, from);
    benchmark::DoNotOptimize(decision);
  }
}

using K = casement::Decision::Kind;
constexpr auto local = casement::Origin::Kind::local;
constexpr auto remote = casement::Origin::Kind::remote;

BENCHMARK_CAPTURE(decide, granted_window_title, "plugin:window|title", local, "main", K::plugin);
BENCHMARK_CAPTURE(decide, granted_open_url_with_scope, "plugin:opener|open_url", local, "main", K::plugin);
BENCHMARK_CAPTURE(decide, refused_not_granted, "plugin:window|set_title", local, "main", K::refused);
BENCHMARK_CAPTURE(decide, refused_remote_page, "plugin:window|title", remote, "main", K::refused);
// The label extends "main" by one letter, so a match on the prefix alone would grant the call and
// fail the check above.
BENCHMARK_CAPTURE(decide, refused_other_window, "plugin:window|title", local, "mainx", K::refused);
BENCHMARK_CAPTURE(decide, application_greet, "greet", remote, "main", K::application);

}  // namespace

BENCHMARK_MAIN();
