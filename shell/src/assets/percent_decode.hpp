#pragma once

#include <string>
#include <string_view>

namespace casement {

// Decodes every "%" followed by two hexadecimal digits into its byte; any other "%" stays as it
// is. The decoded bytes are then made valid UTF-8: each maximal ill-formed subsequence becomes
// one U+FFFD. A NUL byte is an ordinary character here.
std::string percent_decode(std::string_view text);

// The text with each maximal subpart of an ill-formed UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

}  // namespace casement
