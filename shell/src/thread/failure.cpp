#include <casement/failure.hpp>
#include <casement/thread.hpp>

namespace casement {

void fail(std::string message, SourcePosition where) {
  // Reported where it happens, before unwinding releases anything.
  report_failure(stderr, current_thread_name(), message, where);
  throw Failure(std::move(message), where);
}

void report_failure(std::FILE* stream, std::string_view thread_name, std::string_view message,
                    SourcePosition where) {
  // A missing stream (a process started from the desktop) loses the text and nothing else.
  std::fprintf(stream, "thread '%.*s' failed at %s:%u:%u:\n%.*s\n",
               static_cast<int>(thread_name.size()), thread_name.data(), where.file,
               where.line, where.column,
               static_cast<int>(message.size()), message.data());
  std::fflush(stream);
}

void report_failure(std::FILE* stream, std::string_view thread_name, const Failure& failure) {
  report_failure(stream, thread_name, failure.what(), failure.where());
}

}  // namespace casement
