#include "sandbox.hpp"

#include <glib.h>

namespace casement::gtk {

std::optional<std::string> sandbox_unavailable(const std::string& bwrap) {
  if (!g_file_test(bwrap.c_str(), G_FILE_TEST_EXISTS))
    return "bubblewrap (" + bwrap + ") is not installed";
  // The namespaces a web process and its D-Bus proxy get, with their own /proc and /dev.
  const char* argv[] = {bwrap.c_str(), "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                        "--unshare-user-try", "--unshare-pid", "--unshare-net", "--unshare-ipc",
                        "--unshare-uts", "--die-with-parent", "--", "true", nullptr};
  char* said = nullptr;
  int status = 0;
  GError* error = nullptr;
  std::optional<std::string> reason;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                    nullptr, nullptr, &said, &status, &error)) {
    reason = bwrap + " cannot run: " + error->message;
    g_error_free(error);
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    const std::string text = g_strstrip(said);
    reason = bwrap + " cannot make a sandbox here" + (text.empty() ? "" : ": " + text);
  }
  g_free(said);
  return reason;
}

void sandbox_web_processes(WebKitWebContext* web_context, const std::string& extension_directory) {
  webkit_web_context_set_sandbox_enabled(web_context, TRUE);
  // The engine happens to mount its extension directory today, but does not promise to.
  webkit_web_context_add_path_to_sandbox(web_context, extension_directory.c_str(), TRUE);
}

}  // namespace casement::gtk
