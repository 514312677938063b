#include "site_data.hpp"

#include "gobject_ptr.hpp"
#include "platform_directories.hpp"

#include "path/app_folder.hpp"
#include "path/posix_path.hpp"

#include <cerrno>

namespace casement::gtk {

WebKitWebContext* site_data_context(std::string_view identifier) {
  const auto folders = site_folders(*xdg_directories(), identifier);
  if (!folders) {
    g_warning("casement: no data folder on this system: sites keep nothing between runs");
    return webkit_web_context_new_ephemeral();
  }
  // Cookies are the person's sign-ins: the folder is theirs alone.
  if (g_mkdir_with_parents(folders->data.c_str(), 0700) != 0)
    g_warning("casement: cannot make %s: %s", folders->data.c_str(), g_strerror(errno));
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", folders->data.c_str(), "base-cache-directory", folders->cache.c_str(),
      nullptr));
  const std::string cookies[] = {folders->data, "cookies.sqlite"};
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager.get()),
      posix_path::join(cookies).c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return webkit_web_context_new_with_website_data_manager(manager.get());
}

}  // namespace casement::gtk
