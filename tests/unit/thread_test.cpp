// The worker thread as the system sees it from inside: its name, its stack, and a start the
// system refuses coming back as a value.
#include "platform/stack.hpp"

#include <casement/thread.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <variant>

namespace {

constexpr std::size_t MiB = 1024 * 1024;

TEST(WorkerThread, RunsItsBodyUnderItsNameOnTheStackItReserved) {
  EXPECT_EQ(casement::current_thread_name(), "main");
  const struct {
    const char* name;
    std::size_t reservation;
  } cases[] = {
      {"context-builder", 8 * MiB},  // the context worker's
      {"w", 32 * MiB},               // more than either system gives by default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name;
    std::size_t reservation = 0;
    auto started = casement::start_worker(c.name, c.reservation, [&] {
      name = casement::current_thread_name();
      reservation = test_platform::current_stack_reservation();
    });
    auto* worker = std::get_if<casement::WorkerThread>(&started);
    ASSERT_NE(worker, nullptr) << std::get<casement::ThreadStartError>(started).message;
    worker->join();
    EXPECT_EQ(name, c.name);
    EXPECT_GE(reservation, c.reservation);
  }
}

TEST(WorkerThread, AStartTheSystemRefusesComesBackWithItsReason) {
  // Its captures are released once nothing can run the body any more.
  const auto body_state = std::make_shared<bool>(false);
  // More address space than a 64-bit process has.
  auto started = casement::start_worker("too-big", std::size_t{1} << 50,
                                        [body_state] { *body_state = true; });
  const auto* error = std::get_if<casement::ThreadStartError>(&started);
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->message.empty());
  EXPECT_EQ(body_state.use_count(), 1);
  EXPECT_FALSE(*body_state);
}

}  // namespace
