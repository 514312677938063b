#pragma once

#include <cstdio>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace casement {

// A failure that unwinds the thread it happens on. It remembers where it was raised so that the
// top of the thread can report it with the thread's name.
class Failure : public std::runtime_error {
public:
  Failure(std::string message, std::source_location where)
      : std::runtime_error(std::move(message)), where_(where) {}
  const std::source_location& where() const { return where_; }

private:
  std::source_location where_;
};

// Reports the failure on standard error under the thread's name, then unwinds the thread.
[[noreturn]] void fail(std::string message,
                       std::source_location where = std::source_location::current());

// Writes "thread '<name>' failed at <file>:<line>:<column>:\n<message>\n" to the stream.
void report_failure(std::FILE* stream, std::string_view thread_name, const Failure& failure);
// The same for a failure that carries no position of its own.
void report_failure(std::FILE* stream, std::string_view thread_name, std::string_view message,
                    std::source_location where);

// The name the calling thread carries in the system (e.g. "main").
std::string current_thread_name();

// Unwraps a parse result; an empty one fails with the standard message for an unexpected error.
template <typename T>
T expect_parsed(std::optional<T> value, std::string_view what, std::string_view text,
                std::source_location where = std::source_location::current()) {
  if (!value) fail("unexpected error result: invalid " + std::string(what) + " \"" +
                   std::string(text) + "\"", where);
  return std::move(*value);
}

}  // namespace casement
