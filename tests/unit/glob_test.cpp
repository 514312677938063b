// The label matcher: whole-label, case-sensitive globs, and the patterns it refuses to compile.
#include <casement/glob.hpp>

#include <gtest/gtest.h>

namespace {

// Checks the glob matcher from three sides: a table of pattern and text pairs with the expected
// result, texts that are not valid UTF-8, and patterns that must not compile. Compiling yields a
// value that tests false on refusal, so the tests that match assert it before they dereference it.
struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(Glob, MatchesWholeLabelsCaseSensitively) {
  // Some rows pin less obvious rules. "a*bc" on "abcbc" needs the star to give up its first try,
  // since the first "bc" leaves text over. "?" takes one character, not one byte: "ö" is two bytes
  // in UTF-8. In "[]]" the first "]" is a member and the second closes the set.
  const Case cases[] = {
      {"main", "main", true},       {"main", "Main", false},     {"main", "MAIN", false},
      {"main", "main2", false},     {"main", "mainx", false},    {"main", "xmain", false},
      {"main", "", false},          {"main", " main", false},    {"main", "mai", false},
      {"", "", true},               {"", "a", false},            {"*", "", true},
      {"*", "any/thing:at all", true},
      {"main-*", "main-2", true},   {"main-*", "main-", true},   {"main-*", "main", false},
      {"*-settings", "a-settings", true},                        {"*-settings", "a-settingsx", false},
      {"a*b*c", "abc", true},       {"a*b*c", "axxbyyc", true},  {"a*b*c", "axxbyy", false},
      {"a*b*c", "abcbc", true},     {"a*bc", "abcbc", true},     {"**", "x", true},
      {"?", "a", true},             {"?", "", false},            {"?", "ab", false},
      {"w?n", "win", true},         {"w?n", "wn", false},        {"w?n", "wön", true},
      {"[ab]x", "ax", true},        {"[ab]x", "cx", false},      {"[a-c]", "b", true},
      {"[a-c]", "d", false},        {"[!a-c]", "d", true},       {"[!a-c]", "a", false},
      {"[]]", "]", true},           {"[é]", "é", true},          {"[!é]", "e", true},
      {"\\*", "*", true},           {"\\*", "a", false},         {"a\\?", "a?", true},
      {"a\\?", "ab", false},
  };
  for (const auto& c : cases) {
    auto glob = casement::Glob::compile(c.pattern);
    ASSERT_TRUE(glob) << c.pattern;
    EXPECT_EQ(glob->matches(c.text), c.matches) << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

TEST(Glob, StrayBytesInTheTextNeverBreakAMatch) {
  const auto any_one = casement::Glob::compile("a?b");
  ASSERT_TRUE(any_one);
  // The literal is split because a hex escape would otherwise take the "b" as another digit. The
  // stray byte counts as one character for "?".
  EXPECT_TRUE(any_one->matches("a\xff" "b"));
  const auto star = casement::Glob::compile("*z");
  ASSERT_TRUE(star);
  EXPECT_TRUE(star->matches("\xc3z"));    // a lead byte with nothing after it
  EXPECT_FALSE(star->matches("\xc3"));
  const auto set = casement::Glob::compile("[a-z]");
  ASSERT_TRUE(set);
  EXPECT_FALSE(set->matches("\x80"));
}

TEST(Glob, RefusesMalformedPatterns) {
  // In "[]" the bracket right after the opening one is a member, so the set never closes. The last
  // two patterns are not valid UTF-8: stray bytes are tolerated in a text but not in a pattern.
  for (const char* pattern : {"[", "[a", "[!", "[]", "[z-a]", "main\\", "a[b-", "\xff", "ma\xc3"})
    EXPECT_FALSE(casement::Glob::compile(pattern)) << pattern;
}

}  // namespace
