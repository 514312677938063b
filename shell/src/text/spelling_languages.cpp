/*
 * Turns locale names into spelling languages: each name is trimmed to language and territory,
 * dropped if malformed, and kept in the given order unless an earlier one covers it. The result is
 * never empty.
 */
#include "text/spelling_languages.hpp"

#include <algorithm>

namespace casement {
namespace {

bool letters(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// language[_territory], or "" when the name holds no language (ISO 639: two or three letters).
std::string_view language_of(std::string_view name) {
  // With neither mark present, the search gives npos and substr keeps the whole name;
  // "de_DE.UTF-8@euro" becomes "de_DE".
  name = name.substr(0, name.find_first_of(".@"));
  const std::string_view language = name.substr(0, name.find('_'));
  // The length test alone turns away "C" and "POSIX".
  if (language.size() < 2 || language.size() > 3 || !letters(language)) return {};
  if (language == name) return name;
  const std::string_view territory = name.substr(language.size() + 1);
  if (territory.empty() || territory.find('_') != std::string_view::npos) return {};
  return name;
}

}  // namespace

std::vector<std::string> spelling_languages(std::span<const std::string_view> locale_names) {
  std::vector<std::string> languages;
  const auto covered = [&](std::string_view bare) {
    return std::any_of(languages.begin(), languages.end(), [&](const std::string& kept) {
      // The underscore test stops "fil_PH" from covering "fi", whose letters it merely starts
      // with. Only earlier names count, so "de" followed by "de_DE" keeps both.
      return kept == bare || (kept.size() > bare.size() && kept.starts_with(bare) &&
                              kept[bare.size()] == '_');
    });
  };
  for (const std::string_view name : locale_names) {
    const std::string_view language = language_of(name);
    if (language.empty() || covered(language)) continue;
    languages.emplace_back(language);
  }
  if (languages.empty()) languages.emplace_back(fallback_spelling_language);
  return languages;
}

}  // namespace casement
