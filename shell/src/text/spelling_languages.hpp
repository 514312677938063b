#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// What a text field's spelling is checked in when nobody says.
inline constexpr std::string_view fallback_spelling_language = "en_US";

// The languages to check spelling in, from the locale's names in the order the person prefers
// them (language[_territory][.codeset][@modifier], as the desktop lists them): without codeset
// and modifier, without "C", "POSIX" and anything that names no language, each once, and a bare
// language only where no form of it with a territory came before ("de_DE", "de" -> "de_DE").
// The fallback language when nothing is left.
std::vector<std::string> spelling_languages(std::span<const std::string_view> locale_names);

}  // namespace casement
