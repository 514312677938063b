/*
 * Maps each base directory to a path, mostly through GLib's lookups, with none standing for a
 * directory the system does not name. The lookups keep no state of their own and are made afresh
 * at each call.
 */
#include "platform_directories.hpp"

#include "path/posix_path.hpp"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace casement::gtk {
namespace {

using Base = PlatformDirectories::Base;

// Null and the empty string both become none, so a caller never gets an empty path to build on.
std::optional<std::string> text(const char* value) {
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> special(GUserDirectory which) {
  return text(g_get_user_special_dir(which));
}

// Reads the link to the running program, so /opt/app/bin/tool gives /opt/app/bin whatever the
// working directory or the command line says.
std::optional<std::string> executable_directory() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.parent_path().string();
}

std::string below(std::string_view base, std::string_view rest) {
  const std::string parts[] = {std::string(base), std::string(rest)};
  return posix_path::join(parts);
}

class XdgDirectories final : public PlatformDirectories {
public:
  std::optional<std::string> find(Base which) const override {
    switch (which) {
      case Base::audio: return special(G_USER_DIRECTORY_MUSIC);
      case Base::cache: return text(g_get_user_cache_dir());
      case Base::config: return text(g_get_user_config_dir());
      // XDG keeps no separate machine-local data directory.
      case Base::data:
      case Base::local_data: return text(g_get_user_data_dir());
      case Base::document: return special(G_USER_DIRECTORY_DOCUMENTS);
      case Base::download: return special(G_USER_DIRECTORY_DOWNLOAD);
      case Base::picture: return special(G_USER_DIRECTORY_PICTURES);
      case Base::public_share: return special(G_USER_DIRECTORY_PUBLIC_SHARE);
      case Base::templates: return special(G_USER_DIRECTORY_TEMPLATES);
      case Base::video: return special(G_USER_DIRECTORY_VIDEOS);
      // The running program's own folder, unlike Base::executable below, which is the user's
      // folder for programs.
      case Base::resource: return executable_directory();
      case Base::desktop: return special(G_USER_DIRECTORY_DESKTOP);
      case Base::executable: return below(g_get_home_dir(), ".local/bin");
      // Follows the user's data directory wherever XDG_DATA_HOME puts it, while .local/bin above
      // is fixed under the home directory.
      case Base::font: return below(g_get_user_data_dir(), "fonts");
      case Base::home: return text(g_get_home_dir());
      case Base::runtime: return text(g_get_user_runtime_dir());
      case Base::temp: return text(g_get_tmp_dir());
      case Base::state: return text(g_get_user_state_dir());
    }
    // A base without a case above has no directory.
    return std::nullopt;
  }

  std::string current() const override {
    // GLib allocates this string for the caller, so it is copied and then freed; the strings from
    // the other GLib lookups here belong to GLib and are not freed.
    gchar* directory = g_get_current_dir();
    std::string out = directory;
    g_free(directory);
    return out;
  }
};

}  // namespace

std::unique_ptr<const PlatformDirectories> xdg_directories() {
  return std::make_unique<XdgDirectories>();
}

}  // namespace casement::gtk
