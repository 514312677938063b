#include "lib.hpp"

#include <casement/builder.hpp>
#include <casement/failure.hpp>
#include <casement/opener.hpp>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct WorkerStart {
  ContextBuilder build;
  std::shared_ptr<ResultSlot> slot;
};

void* context_worker(void* raw) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(raw));
  pthread_setname_np(pthread_self(), context_worker_name);
  std::variant<casement::AppContext, ContextFailed> result = ContextFailed{};
  try {
    result = start->build();
  } catch (const casement::Failure&) {
    // Reported where it was raised.
  } catch (const std::exception& error) {
    casement::report_failure(stderr, context_worker_name, error.what(),
                             casement::SourcePosition::current());
  } catch (...) {
    casement::report_failure(stderr, context_worker_name, "unknown failure",
                             casement::SourcePosition::current());
  }
  start->slot->value = std::move(result);
  return nullptr;
}

pthread_t start_context_worker(ContextBuilder build, std::shared_ptr<ResultSlot> slot) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_worker_stack);
  auto start = std::make_unique<WorkerStart>(WorkerStart{build, std::move(slot)});
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, context_worker, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0)
    casement::fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  start.release();  // the worker owns it now
  return thread;
}

}  // namespace

void run_with(ContextBuilder build_context) {
  casement::Builder builder;
  builder.plugin(casement::opener::init({.intercept_links = true}));
  builder.invoke_handler(command_table);

  auto slot = std::make_shared<ResultSlot>();
  const pthread_t worker = start_context_worker(build_context, slot);
  pthread_join(worker, nullptr);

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
