#include "version/runtime_version.hpp"

#include <array>
#include <charconv>

namespace casement::runtime {
namespace {

std::optional<std::uint32_t> whole_number(std::string_view text) {
  std::uint32_t value = 0;
  const auto* end = text.data() + text.size();
  // from_chars takes no sign, space or '+' for an unsigned value, and stops at the first
  // character that is not a digit: the whole text must be consumed.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  std::array<std::uint32_t, 4> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto dot = text.find('.');
    const bool last = i + 1 == parts.size();
    // The last number runs to the end; a fifth part leaves a dot in it and fails there.
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto number = whole_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    parts[i] = *number;
    if (!last) text.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2], parts[3]};
}

std::string to_string(const Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.build) + "." + std::to_string(version.patch);
}

std::variant<Version, std::string> usable_version(std::string_view folder) {
  const auto separator = folder.find_last_of("\\/");
  const auto name = separator == std::string_view::npos ? folder : folder.substr(separator + 1);
  const auto version = parse_version(name);
  if (!version)
    return "WebView2 runtime version unreadable: the folder \"" + std::string(folder) +
           "\" is not named by a version (four numbers such as 145.0.3800.47)";
  if (version->build < minimum_build)
    return "WebView2 runtime too old: found " + to_string(*version) + " (build " +
           std::to_string(version->build) + "), need build " + std::to_string(minimum_build) +
           " or newer";
  return *version;
}

}  // namespace casement::runtime
