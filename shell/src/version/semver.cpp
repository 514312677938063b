/*
 * Splits a version text into three numbers, a pre-release and a build part, and joins them again.
 * Parsing cuts from the right, the build part before the pre-release, so that only the dotted
 * numbers remain at the end. One invalid part makes the whole text fail.
 */
#include <casement/semver.hpp>

#include <algorithm>
#include <charconv>

namespace casement {
namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  // A lone "0" is a number, "01" is not.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value past 64 bits sets ec; a stray character, as in "1x", stops the parse before the end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool identifiers(std::string_view text) {
  if (text.empty()) return false;
  size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    // After a trailing dot, start equals the text's size: substr still allows that and gives an
    // empty part, which is refused.
    const auto part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                 c == '-';
        }))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer version;
  // This goes first because a build part may hold dashes: "1.0.0+a-b" has no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    if (!identifiers(version.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre = text.substr(dash + 1);
    if (!identifiers(version.pre)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto dot1 = text.find('.');
  // npos is passed on when the first dot is missing, so one test below covers both dots.
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : text.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  const auto major = number(text.substr(0, dot1));
  const auto minor = number(text.substr(dot1 + 1, dot2 - dot1 - 1));
  const auto patch = number(text.substr(dot2 + 1));
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace casement

namespace casement {

std::string semver_text(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre.empty()) text += "-" + version.pre;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace casement
