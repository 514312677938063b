#include "lib.hpp"

#include <casement/builder.hpp>
#include <casement/failure.hpp>
#include <casement/opener.hpp>
#include <casement/thread.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vintrel {
namespace {

constexpr std::size_t context_worker_stack = 8 * 1024 * 1024;
constexpr const char* context_worker_name = "context-builder";

struct ContextFailed {};

// The hand-over from the context worker: filled once by the worker as its last act, emptied once
// by the main thread after the join. Shared under an atomic count, one reference each.
struct ResultSlot {
  std::optional<std::variant<casement::AppContext, ContextFailed>> value;
};

// The worker's body: fills the slot once, as its last act, whatever the builder does.
void build_into(ContextBuilder build, ResultSlot& slot) {
  std::variant<casement::AppContext, ContextFailed> result = ContextFailed{};
  try {
    result = build();
  } catch (const casement::Failure&) {
    // Reported where it was raised.
  } catch (const std::exception& error) {
    casement::report_failure(stderr, context_worker_name, error.what(),
                             casement::SourcePosition::current());
  } catch (...) {
    casement::report_failure(stderr, context_worker_name, "unknown failure",
                             casement::SourcePosition::current());
  }
  slot.value = std::move(result);
}

casement::WorkerThread start_context_worker(ContextBuilder build, std::shared_ptr<ResultSlot> slot) {
  auto started = casement::start_worker(context_worker_name, context_worker_stack,
                                        [build, slot] { build_into(build, *slot); });
  if (auto* error = std::get_if<casement::ThreadStartError>(&started))
    casement::fail("unable to create thread with 8MiB stack: " + error->message);
  return std::get<casement::WorkerThread>(std::move(started));
}

}  // namespace

void run_with(ContextBuilder build_context) {
  casement::Builder builder;
  builder.plugin(casement::opener::init({.intercept_links = true}));
  builder.invoke_handler(command_table);

  auto slot = std::make_shared<ResultSlot>();
  start_context_worker(build_context, slot).join();

  auto result = std::move(*slot->value);
  slot.reset();
  if (std::holds_alternative<ContextFailed>(result)) {
    std::fputs("the generated application context failed during its creation\n", stderr);
    std::_Exit(101);
  }
  auto error = std::move(builder).run(std::get<casement::AppContext>(std::move(result)));
  casement::fail("error while running the application: " + error.message);
}

}  // namespace vintrel
