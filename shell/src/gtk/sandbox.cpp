/*
 * Finds out whether bubblewrap can build a sandbox by running a trivial command in one, and
 * switches the sandbox on for a web context. The constructor starts the trial without waiting and
 * verdict collects its result; a trial that could not start leaves process_ empty and its reason
 * in unstarted_.
 */
#include "sandbox.hpp"

namespace casement::gtk {

SandboxProbe::SandboxProbe(const std::string& bwrap) : bwrap_(bwrap) {
  if (!g_file_test(bwrap.c_str(), G_FILE_TEST_EXISTS)) {
    unstarted_ = "bubblewrap (" + bwrap + ") is not installed";
    return;
  }
  // The namespaces a web process and its D-Bus proxy get, with their own /proc and /dev.
  const char* argv[] = {bwrap.c_str(), "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                        "--unshare-user-try", "--unshare-pid", "--unshare-net", "--unshare-ipc",
                        "--unshare-uts", "--die-with-parent", "--", "true", nullptr};
  // Only stderr is kept, as it holds bubblewrap's reason when it fails.
  GError* error = nullptr;
  process_.reset(g_subprocess_newv(
      argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
      &error));
  if (!process_) {
    unstarted_ = bwrap + " cannot run: " + error->message;
    g_error_free(error);
  }
}

// Callable only on an expiring probe, since it moves the stored reason out and uses up the
// process's output.
std::optional<std::string> SandboxProbe::verdict() && {
  if (!process_) return std::move(unstarted_);
  GBytes* said = nullptr;
  // Drains stderr while it waits, so a long complaint cannot fill the pipe and block the child.
  const bool ended = g_subprocess_communicate(process_.get(), nullptr, nullptr, nullptr, &said, nullptr);
  if (ended && g_subprocess_get_successful(process_.get())) {
    if (said) g_bytes_unref(said);
    return std::nullopt;
  }
  gsize size = 0;
  const auto* data = said ? static_cast<const char*>(g_bytes_get_data(said, &size)) : nullptr;
  // The bytes have no terminating null, hence the bounded copy. g_strstrip trims in place and
  // returns the same pointer, so freeing text frees the copy.
  char* text = g_strstrip(g_strndup(data ? data : "", data ? size : 0));
  // With nothing on stderr the message ends at "here", without a colon.
  std::string reason = bwrap_ + " cannot make a sandbox here" + (*text ? std::string(": ") + text : "");
  g_free(text);
  if (said) g_bytes_unref(said);
  return reason;
}

std::optional<std::string> sandbox_unavailable(const std::string& bwrap) {
  return SandboxProbe(bwrap).verdict();
}

void sandbox_web_processes(WebKitWebContext* web_context, const std::string& extension_directory) {
  webkit_web_context_set_sandbox_enabled(web_context, TRUE);
  // The engine happens to mount its extension directory today, but does not promise to.
  webkit_web_context_add_path_to_sandbox(web_context, extension_directory.c_str(), TRUE);
}

}  // namespace casement::gtk
