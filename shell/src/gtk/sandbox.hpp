#pragma once

#include "gobject_ptr.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace casement::gtk {

// The engine starts its sandboxed processes with bubblewrap from this fixed path.
inline constexpr const char* engine_bwrap = "/usr/bin/bwrap";

// Whether web processes can run sandboxed with `bwrap` on this system: with the sandbox on, the
// engine aborts the whole program when bubblewrap is missing or fails. Runs it once with the
// namespaces and mounts the engine's sandbox asks for. It starts at construction and is asked
// once, later, so that bubblewrap runs while GTK initialises.
class SandboxProbe {
public:
  explicit SandboxProbe(const std::string& bwrap);
  // Why pages cannot run sandboxed, or nothing when they can. Waits for bubblewrap to end.
  std::optional<std::string> verdict() &&;

private:
  std::string bwrap_;
  std::optional<std::string> unstarted_;  // why bubblewrap could not even be started
  GObjectPtr<GSubprocess> process_;
};

// The same, at once.
std::optional<std::string> sandbox_unavailable(const std::string& bwrap);

// Runs every web process of `web_context` in the engine's sandbox, with the bridge extension's
// directory mounted read-only inside it. Must come before the context's first web process.
void sandbox_web_processes(WebKitWebContext* web_context, const std::string& extension_directory);

}  // namespace casement::gtk
