/*
 * Picks a media type by searching a small table for the text after the last dot in the key's final
 * component.
 */
#include "content_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace casement {
namespace {

// The count must match the rows: a larger one would leave empty rows, and a key ending in a dot
// would match one and get an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> types{{
    {"avif", "image/avif"},
    {"css", "text/css"},
    {"gif", "image/gif"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"mjs", "text/javascript"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

// Folds ASCII letters only, so the result does not depend on the locale; texts of different length
// are unequal.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::string_view content_type_of(std::string_view key) {
  // Without a slash, npos + 1 wraps to 0 and the whole key is the name. Cutting here keeps a dot
  // in a directory from counting: "/v1.2/readme" has no extension.
  const std::string_view name = key.substr(key.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view extension = name.substr(dot + 1);
  for (const auto& [known, type] : types)
    if (same_ignoring_case(extension, known)) return type;
  return "application/octet-stream";
}

}  // namespace casement
