#pragma once
// The platform a context is generated for, and the record's window settings its backend does not
// carry out there.

#include <casement/config.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace contextgen {

// The backend the generated context is built into: GTK on Linux, Win32 on Windows.
enum class Target { gtk, win32 };

// "linux" or "windows", as the build names the target; nothing for any other name.
std::optional<Target> target_named(std::string_view name);

// A window setting turned on that the target's backend does not carry out is a BuildError naming
// it and the target, as unsupported security settings are on every target: the product would
// silently lack it.
void refuse_unsupported_on(Target target, const casement::Config& config,
                           const std::filesystem::path& file);

}  // namespace contextgen
