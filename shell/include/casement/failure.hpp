#pragma once

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace casement {

// Where in the source a failure was raised. Taken from std::source_location where the library
// has it, otherwise from the compiler's builtins (clang over an older libstdc++).
struct SourcePosition {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;

#if defined(__cpp_lib_source_location)
  static constexpr SourcePosition current(
      std::source_location where = std::source_location::current()) {
    return {where.file_name(), where.line(), where.column()};
  }
#else
  static constexpr SourcePosition current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) {
    return {file, line, column};
  }
#endif
};

// A failure that unwinds the thread it happens on. It remembers where it was raised so that the
// top of the thread can report it with the thread's name.
class Failure : public std::runtime_error {
public:
  Failure(std::string message, SourcePosition where)
      : std::runtime_error(std::move(message)), where_(where) {}
  const SourcePosition& where() const { return where_; }

private:
  SourcePosition where_;
};

// Reports the failure on standard error under the thread's name, then unwinds the thread.
[[noreturn]] void fail(std::string message,
                       SourcePosition where = SourcePosition::current());

// Writes "thread '<name>' failed at <file>:<line>:<column>:\n<message>\n" to the stream.
void report_failure(std::FILE* stream, std::string_view thread_name, const Failure& failure);
// The same for a failure that carries no position of its own.
void report_failure(std::FILE* stream, std::string_view thread_name, std::string_view message,
                    SourcePosition where);

// Unwraps a parse result; an empty one fails with the standard message for an unexpected error.
template <typename T>
T expect_parsed(std::optional<T> value, std::string_view what, std::string_view text,
                SourcePosition where = SourcePosition::current()) {
  if (!value) fail("unexpected error result: invalid " + std::string(what) + " \"" +
                   std::string(text) + "\"", where);
  return std::move(*value);
}

}  // namespace casement
