#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace casement::gtk {

// The engine starts its sandboxed processes with bubblewrap from this fixed path.
inline constexpr const char* engine_bwrap = "/usr/bin/bwrap";

// Why web processes cannot run sandboxed with `bwrap` on this system, or nothing when they can.
// Runs it once with the namespaces and mounts the engine's sandbox asks for: with the sandbox on,
// the engine aborts the whole program when bubblewrap is missing or fails.
std::optional<std::string> sandbox_unavailable(const std::string& bwrap);

// Runs every web process of `web_context` in the engine's sandbox, with the bridge extension's
// directory mounted read-only inside it. Must come before the context's first web process.
void sandbox_web_processes(WebKitWebContext* web_context, const std::string& extension_directory);

}  // namespace casement::gtk
