// A long run of the bridge on the real engine: greet calls and refused plug-in calls (some with
// malformed arguments) from the local front end and from a loopback site, navigating between the
// two with calls still in flight. Prints whether every promise settled as it should, the longest
// stall of the UI main loop and the UI process's RSS growth after warm-up.
#include "round_trip.hpp"

#include "harness.hpp"

#include <glib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Calls the policy refuses on both origins; several carry arguments no command would accept.
constexpr const char* refused_calls = R"JS([
  ["plugin:window|set_title", {title: "soak"}],
  ["plugin:window|set_title", {title: {deep: [1, [2, [3, {x: null}]]]}}],
  ["plugin:opener|open_path", {path: 42}],
  ["plugin:opener|open_path", ["not", "an", "object"]],
  ["plugin:window", {}],
  ["plugin:fs|read_file", {path: "/etc/passwd"}],
  ["plugin:window|close", {label: "other"}],
  ["plugin:opener|open_path", {path: "\ud800", with: "x".repeat(4096)}],
])JS";

// One page's share: `greets` greet calls and `refusals` refused calls, 64 in flight at a time.
// Every reply is checked; the result counts what settled and what came back wrong. Then a burst
// of calls is left in flight for the navigation that follows to cut off.
std::string cycle_script(int greets, int refusals) {
  return "const invoke = window.__CASEMENT__.invoke; const refused = " + std::string(refused_calls) +
         ";\nconst greets = " + std::to_string(greets) + ", refusals = " + std::to_string(refusals) +
         R"JS(;
    let settled = 0, wrong = 0;
    const greet = async (i) => {
      const name = "soak " + i;
      try {
        if (await invoke("greet", {name}) !== `Hello, ${name}! You've been greeted from C++!`) ++wrong;
      } catch { ++wrong; }
      ++settled;
    };
    const refuse = async (i) => {
      const [command, args] = refused[i % refused.length];
      try { await invoke(command, args); ++wrong; } catch (error) {
        if (typeof error !== "string" || error.length === 0) ++wrong;
      }
      ++settled;
    };
    const total = greets + refusals;
    const every = Math.max(1, Math.floor(total / Math.max(1, refusals)));
    let next = 0, refusedSoFar = 0;
    const lane = async () => {
      while (next < total) {
        const i = next++;
        if (refusedSoFar < refusals && i % every === every - 1) { ++refusedSoFar; await refuse(i); }
        else await greet(i);
      }
    };
    await Promise.all(Array.from({length: 64}, lane));
    for (let i = 0; i < 32; ++i) invoke("greet", {name: "cut off " + i}).catch(() => {});
    return {settled, wrong, expected: total};)JS";
}

struct Tally {
  long settled = 0;
  long wrong = 0;
  long missing = 0;
  int failed_pages = 0;
};

// The longest gap between ticks of a 5 ms main-loop timer: how long the UI stopped answering.
struct Heartbeat {
  bench::Clock::time_point last = bench::Clock::now();
  bench::Clock::duration longest{};
  guint source = 0;

  Heartbeat() {
    source = g_timeout_add(5, +[](gpointer data) -> gboolean {
      auto& beat = *static_cast<Heartbeat*>(data);
      const auto now = bench::Clock::now();
      beat.longest = std::max(beat.longest, now - beat.last);
      beat.last = now;
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~Heartbeat() { g_source_remove(source); }
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 100;
  const int greets_per_page = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int refusals_per_page = argc > 3 ? std::atoi(argv[3]) : 100;
  const int warm_up_pages = std::max(2, pages / 10);
  if (!e2e::have_display()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  e2e::LoopbackServer site;
  site.page("/", "<!doctype html><title>loopback</title><p>remote site</p>");
  auto app = e2e::start_app();
  if (!app) return 1;
  auto* webview = app->window("main")->webview;

  Tally tally;
  long before = 0;
  auto run_pages = [&](int from, int to) {
    for (int page = from; page < to; ++page) {
      const std::string url = page % 2 == 0 ? "casement://localhost/" : site.url("/");
      const auto result = e2e::load(webview, url)
                              ? e2e::run_script(webview, cycle_script(greets_per_page, refusals_per_page))
                              : e2e::ScriptResult{false, {}, "page did not load"};
      if (!result.ok) {
        std::fprintf(stderr, "page %d (%s): %s\n", page, url.c_str(), result.error.c_str());
        ++tally.failed_pages;
        continue;
      }
      const auto counts = nlohmann::json::parse(result.json);
      const long settled = counts.at("settled");
      tally.settled += settled;
      tally.wrong += counts.at("wrong").get<long>();
      tally.missing += counts.at("expected").get<long>() - settled;
    }
  };

  run_pages(0, warm_up_pages);
  before = bench::resident_kib();
  Heartbeat heartbeat;
  const auto start = bench::Clock::now();
  run_pages(warm_up_pages, warm_up_pages + pages);
  const auto elapsed = std::chrono::duration<double>(bench::Clock::now() - start).count();
  const long after = bench::resident_kib();

  const long greets = long(pages) * greets_per_page, refusals = long(pages) * refusals_per_page;
  std::printf("soak: %d pages (local and loopback alternating), %ld greet + %ld refused calls "
              "(+ %d pages warm-up, 32 calls cut off by each navigation) in %.1f s\n",
              pages, greets, refusals, warm_up_pages, elapsed);
  std::printf("settled %ld of %ld, wrong answers %ld, unsettled %ld, pages failed %d\n",
              tally.settled - long(warm_up_pages) * (greets_per_page + refusals_per_page),
              greets + refusals, tally.wrong, tally.missing, tally.failed_pages);
  std::printf("longest main-loop stall: %.1f ms\n",
              std::chrono::duration<double, std::milli>(heartbeat.longest).count());
  std::printf("UI process RSS: %ld KiB after warm-up, %ld KiB at the end: growth %ld KiB\n", before,
              after, after - before);
  const bool sound = tally.wrong == 0 && tally.missing == 0 && tally.failed_pages == 0;
  return sound ? 0 : 1;
}
