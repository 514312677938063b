// Which languages a text field's spelling is checked in, from the locale's names, as a table.
#include "text/spelling_languages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Names = std::vector<std::string_view>;
using Languages = std::vector<std::string>;

TEST(SpellingLanguages, ComeFromTheLocalesNames) {
  const struct {
    Names names;
    Languages languages;
  } cases[] = {
      // What the desktop lists for LANG=de_DE.UTF-8: the territory's form, once.
      {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"de_DE"}},
      // LANGUAGE=de_AT:fr_FR:en, in the person's order.
      {{"de_AT", "de", "fr_FR", "fr", "en", "C"}, {"de_AT", "fr_FR", "en"}},
      {{"pt_BR.UTF-8", "pt_PT.UTF-8", "pt_BR", "pt_PT", "pt"}, {"pt_BR", "pt_PT"}},
      // A bare language the person put first stays, and so does a territory after it.
      {{"en", "en_GB"}, {"en", "en_GB"}},
      // Modifiers and codesets go.
      {{"sr_RS@latin", "sr_RS", "sr@latin", "sr"}, {"sr_RS"}},
      {{"ca_ES.UTF-8@valencia"}, {"ca_ES"}},
      {{"ast_ES.UTF-8", "ast"}, {"ast_ES"}},
      // A longer language does not cover a shorter one it starts with.
      {{"ast_ES", "as"}, {"ast_ES", "as"}},
      // Nothing but the C locale, or nothing at all: the fallback.
      {{"C.UTF-8", "C"}, {"en_US"}},
      {{"POSIX"}, {"en_US"}},
      {{}, {"en_US"}},
      // Names of no language are left out.
      {{"", ".UTF-8", "@euro", "_DE", "d_DE", "deutsch", "de_", "de-DE", "d3", "de_DE_x", "it"},
       {"it"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(casement::spelling_languages(c.names), c.languages)
        << testing::PrintToString(std::vector<std::string>(c.names.begin(), c.names.end()));
  }
}

}  // namespace
