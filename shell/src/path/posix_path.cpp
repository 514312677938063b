/*
 * Works on path texts by splitting them at "/" and rebuilding them from the segments that count.
 * Both `normalize` and `resolve` go through `normalize_segments`, and differ in how they treat a
 * trailing slash; `join` ends in `normalize`. The functions that take a path apart drop trailing
 * slashes first, so "/a/b/" and "/a/b" give the same answer.
 */
#include "path/posix_path.hpp"

#include <vector>

namespace casement::posix_path {
namespace {

// Stops at one character, so "/" and "///" both end as the root and not as an empty text.
std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string normalize_segments(std::string_view path, bool absolute) {
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  // The last segment ends at `path.size()`, which sets `start` one past it and ends the loop.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const auto segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // Relative "a/../../b" pushes "a", pops it, keeps the second ".." and gives "../b"; absolute
      // "/../b" gives "/b". A kept ".." must not be popped by the next one, or "../.." would
      // cancel out.
      if (!kept.empty() && kept.back() != "..") kept.pop_back();
      else if (!absolute) kept.push_back(segment);
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  return out;
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  std::string out = normalize_segments(path, absolute);
  if (out.empty()) out = ".";
  // The root already ends in "/" and gets no second one; "a/../" becomes "./".
  if (path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view base) {
  std::string joined;
  // With parts "/a", "/c", "d" the text grows from "d" to "/c/d" and the loop stops, so "/a" is
  // never read.
  for (auto it = parts.rbegin(); it != parts.rend() && !is_absolute(joined); ++it) {
    if (it->empty()) continue;
    joined = joined.empty() ? *it : *it + "/" + joined;
  }
  // A relative `base` leaves the result relative.
  if (!is_absolute(joined))
    joined = joined.empty() ? std::string(base) : std::string(base) + "/" + joined;
  std::string out = normalize_segments(joined, is_absolute(joined));
  return out.empty() ? "." : out;
}

std::string dirname(std::string_view path) {
  path = strip_trailing_slashes(path);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  auto head = path.substr(0, slash);
  while (!head.empty() && head.back() == '/') head.remove_suffix(1);
  return head.empty() ? "/" : std::string(head);
}

std::string basename(std::string_view path, std::string_view suffix) {
  path = strip_trailing_slashes(path);
  if (path == "/") return "";
  auto name = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix))
    name.remove_suffix(suffix.size());
  return std::string(name);
}

std::string extname(std::string_view path) {
  const std::string name = basename(path);
  const auto first = name.find_first_not_of('.');
  const auto dot = name.rfind('.');
  // In ".bashrc" the last dot (0) lies before the first other character (1), so there is no
  // extension; "a." yields ".".
  if (first == std::string::npos || dot == std::string::npos || dot < first) return "";
  return name.substr(dot);
}

}  // namespace casement::posix_path
