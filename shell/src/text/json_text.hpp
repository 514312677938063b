#pragma once

#include <string>
#include <string_view>

namespace casement {

// The JSON string form of a text: the quotation mark, the reverse solidus and control characters
// below U+0020 escaped (\b \t \n \f \r where they exist, else \u00xx in lower case); every other
// character written unchanged. Bytes that are not valid UTF-8 become U+FFFD.
std::string json_string(std::string_view text);

}  // namespace casement
