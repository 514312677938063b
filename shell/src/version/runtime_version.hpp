#pragma once
// Which installed WebView2 runtime the Windows backend can use: its version is the name of the
// folder it is installed in; the local origin needs custom scheme registration, and the bridge
// every frame reported, nested ones too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace casement::runtime {

// Where the runtime's installer records its folder (stable channel): this value of this key,
// under HKLM, then HKCU, in the 32-bit view of the registry. The program and its installer both
// look there.
inline constexpr char client_state_key[] =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr char folder_value[] = "EBWebView";

// A runtime version such as 145.0.3800.47; the third number is the build.
struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint32_t patch = 0;

  bool operator==(const Version&) const = default;
};

// Exactly four dot-separated whole numbers of ASCII digits, each below 2^32; nothing else, not
// even a space.
std::optional<Version> parse_version(std::string_view text);

std::string to_string(const Version& version);

// Custom scheme registration, which serves the local origin, came with build 1587; nested
// frames' FrameCreated (ICoreWebView2Frame7) with this one. Without it a frame inside a frame
// is never reported, yet its documents run the page scripts: the bridge would not know who calls.
inline constexpr std::uint32_t minimum_build = 3240;

// The version of the runtime installed in `folder` (its registered path, UTF-8, without a
// trailing separator), read from the folder's last component, when the backend can use it;
// otherwise the run-failure text that says why not.
std::variant<Version, std::string> usable_version(std::string_view folder);

}  // namespace casement::runtime
