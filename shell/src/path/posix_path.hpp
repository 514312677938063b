#pragma once

#include <span>
#include <string>
#include <string_view>

namespace casement::posix_path {

// Path texts with POSIX rules ("/" separates, a leading "/" makes a path absolute). Pure text
// operations: nothing here looks at the file system.

// Removes "." and empty segments and folds ".." into its parent; ".." above the root is dropped,
// leading ".." of a relative path kept. A trailing "/" stays. "" becomes ".".
std::string normalize(std::string_view path);
// The non-empty parts joined by "/", then normalised; "." when all are empty.
std::string join(std::span<const std::string> parts);
// Joins from the right until the result is absolute, starting from `base` when no part is;
// normalised, without a trailing "/".
std::string resolve(std::span<const std::string> parts, std::string_view base);
// The path without its last segment and the separators before it: "/a//b/" -> "/a", "a" -> ".",
// "/a" -> "/", "" -> ".".
std::string dirname(std::string_view path);
// The last segment, without trailing "/"; `suffix` is cut from its end unless it is all of it.
std::string basename(std::string_view path, std::string_view suffix = {});
// The last segment's extension with its dot ("a.tar.gz" -> ".gz"); "" when the segment has no
// dot after its leading dots (".bashrc", "..", "Makefile").
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace casement::posix_path
