/*
 * Turns the build's target name into a backend and stops the build when a window asks for
 * something the Windows backend does not carry out. Windows are checked in the order the config
 * holds them, each against a small table of condition, key and reason, and the first row that is
 * on is thrown as a BuildError.
 */
#include "target_settings.hpp"

#include "build_error.hpp"
#include "unsupported_setting.hpp"

#include <string>

namespace contextgen {
namespace {

void refuse_on_windows(const casement::WindowConfig& w, const std::string& at,
                       const std::filesystem::path& file) {
  // Each condition is computed from this window. An absent background colour, or one with alpha
  // 255, leaves its row off; alpha 128 turns it on.
  const UnsupportedSetting unsupported[] = {
      {w.transparent, "transparent",
       "the engine's view paints the whole client area; a see-through window needs a hosting "
       "mode the Windows backend does not use"},
      {w.background_color && w.background_color->a != 255, "backgroundColor",
       "the engine takes only an opaque background colour (alpha 255) for a window it fills"},
      {w.visible_on_all_workspaces, "visibleOnAllWorkspaces",
       "Windows gives a program no way to put its window on every virtual desktop"},
      {w.incognito, "incognito",
       "a private profile is chosen through controller options the Windows backend does not use"},
  };
  for (const auto& setting : unsupported)
    if (setting.on)
      throw BuildError(file, at + "." + setting.key + " is not supported by this shell on Windows: " +
                                 setting.reason);
}

}  // namespace

// The match is exact, so "Linux" yields nothing.
std::optional<Target> target_named(std::string_view name) {
  if (name == "linux") return Target::gtk;
  if (name == "windows") return Target::win32;
  return std::nullopt;
}

void refuse_unsupported_on(Target target, const casement::Config& config,
                           const std::filesystem::path& file) {
  if (target != Target::win32) return;
  const auto& windows = config.app.windows;
  // The zero-based index locates the entry: a transparent second window is reported as
  // app.windows[1].transparent.
  for (std::size_t i = 0; i < windows.size(); ++i)
    refuse_on_windows(windows[i], "app.windows[" + std::to_string(i) + "]", file);
}

}  // namespace contextgen
