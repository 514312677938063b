#pragma once
// How much one call from a page may carry: decided once, carried out by every backend in the
// page's own process and checked again when a call reaches the shell.

#include <cstdint>
#include <string>

namespace casement {

// A call's name and arguments together: the name and the arguments' JSON text in UTF-8, or the
// name and the arguments' bytes. Room for the largest encoded image the shell reads (64 MiB) as
// bytes. The shell's thread reads a call whole, so a larger one would hold every window while it
// does.
inline constexpr std::uint64_t max_call_bytes = std::uint64_t{80} << 20;

constexpr bool call_over_limit(std::uint64_t size) { return size > max_call_bytes; }

// What a call over the limit is failed with, on every backend.
std::string oversize_call_failure();

}  // namespace casement
