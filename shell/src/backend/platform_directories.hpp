#pragma once

#include <optional>
#include <string>

namespace casement {

// The user's and the system's directories as the platform knows them; the path group's names
// stand on these. Each backend answers from its own platform (GLib's XDG directories on Linux).
class PlatformDirectories {
public:
  enum class Base {
    audio,
    cache,
    config,
    data,
    local_data,
    document,
    download,
    picture,
    public_share,
    templates,
    video,
    resource,    // the executable's own directory
    desktop,
    executable,  // where the user's own executables go
    font,
    home,
    runtime,
    temp,
    state,  // where an application keeps its logs
  };

  virtual ~PlatformDirectories() = default;
  // The directory, or nothing when this system has none.
  virtual std::optional<std::string> find(Base which) const = 0;
  // The process's working directory, which relative paths resolve against; read at each call,
  // since the process may change it.
  virtual std::string current() const = 0;
};

}  // namespace casement
