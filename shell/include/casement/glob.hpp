#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

// A compiled glob pattern over a whole text (a window or web-view label, a page URL). Matching is
// case-sensitive and covers the whole text. "*" stands for any run of characters, "?" for one
// character, "[abc]", "[a-z]" and "[!a-z]" for one character of (or not of) a class, and "\"
// takes the next character literally. Characters are UTF-8 code points.
class Glob {
public:
  // Nothing when the pattern is malformed: an unclosed or empty class, a reversed range, a
  // trailing "\", or text that is not UTF-8.
  static std::optional<Glob> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

private:
  struct Range {
    char32_t first, last;
  };
  struct Token {
    enum class Kind { literal, any_one, any_run, one_of, none_of };
    Kind kind;
    std::string literal;        // literal: the bytes to match
    std::vector<Range> ranges;  // one_of / none_of
  };

  Glob(std::string pattern, std::vector<Token> tokens);

  std::string pattern_;
  std::vector<Token> tokens_;
  bool exact_ = false;  // no wildcard at all: plain comparison with the pattern's text
};

// Compiles a pattern that is known good; a malformed one fails the calling thread.
Glob compile_glob(std::string_view pattern);

}  // namespace casement
