#include <casement/failure.hpp>
#include <casement/glob.hpp>

#include <algorithm>

namespace casement {
namespace {

// A text that is not UTF-8 never matches a class: its stray byte decodes beyond every code point.
constexpr char32_t stray_byte = 0x110000;

struct Decoded {
  char32_t value;
  std::size_t length;  // 0: not UTF-8 at this position
};

Decoded decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = lead >= 0xf0 && lead < 0xf5 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
  if (lead >= 0xf5) length = 0;
  if (length == 0 || at + length > text.size()) return {stray_byte + lead, 0};
  char32_t value = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return {stray_byte + lead, 0};
    value = (value << 6) | (byte(i) & 0x3f);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
    return {stray_byte + lead, 0};
  return {value, length};
}

// One character of the text, a stray byte counting as one.
Decoded next_char(std::string_view text, std::size_t at) {
  auto d = decode(text, at);
  if (d.length == 0) d.length = 1;
  return d;
}

}  // namespace

Glob::Glob(std::string pattern, std::vector<Token> tokens)
    : pattern_(std::move(pattern)), tokens_(std::move(tokens)) {
  exact_ = std::all_of(tokens_.begin(), tokens_.end(),
                       [](const Token& t) { return t.kind == Token::Kind::literal; });
}

std::optional<Glob> Glob::compile(std::string_view pattern) {
  std::vector<Token> tokens;
  auto literal = [&](std::string_view bytes) {
    if (tokens.empty() || tokens.back().kind != Token::Kind::literal)
      tokens.push_back({Token::Kind::literal, {}, {}});
    tokens.back().literal += bytes;
  };
  // Reads one pattern character (with its escape) at `at`; nothing when malformed.
  auto read = [&](std::size_t& at) -> std::optional<Decoded> {
    if (at < pattern.size() && pattern[at] == '\\') ++at;
    if (at >= pattern.size()) return std::nullopt;
    auto d = decode(pattern, at);
    if (d.length == 0) return std::nullopt;
    at += d.length;
    return d;
  };

  std::size_t at = 0;
  while (at < pattern.size()) {
    const char c = pattern[at];
    if (c == '*') {
      ++at;
      if (tokens.empty() || tokens.back().kind != Token::Kind::any_run)  // "**" is "*"
        tokens.push_back({Token::Kind::any_run, {}, {}});
    } else if (c == '?') {
      ++at;
      tokens.push_back({Token::Kind::any_one, {}, {}});
    } else if (c == '[') {
      ++at;
      Token set{Token::Kind::one_of, {}, {}};
      if (at < pattern.size() && pattern[at] == '!') {
        set.kind = Token::Kind::none_of;
        ++at;
      }
      // A "]" right after the opening (or "!") is a member, not the end.
      bool first = true;
      while (at < pattern.size() && (first || pattern[at] != ']')) {
        first = false;
        auto low = read(at);
        if (!low) return std::nullopt;
        char32_t high = low->value;
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
          ++at;
          auto end = read(at);
          if (!end || end->value < low->value) return std::nullopt;
          high = end->value;
        }
        set.ranges.push_back({low->value, high});
      }
      if (at >= pattern.size() || set.ranges.empty()) return std::nullopt;
      ++at;  // the closing "]"
      tokens.push_back(std::move(set));
    } else {
      const std::size_t start = at;
      if (!read(at)) return std::nullopt;
      // An escaped character is kept without its "\".
      literal(pattern.substr(c == '\\' ? start + 1 : start, at - (c == '\\' ? start + 1 : start)));
    }
  }
  return Glob(std::string(pattern), std::move(tokens));
}

bool Glob::matches(std::string_view text) const {
  if (exact_) return text == (tokens_.empty() ? std::string_view() : tokens_.front().literal);

  // Matches one token at `at`, giving the position after it.
  auto step = [&](const Token& token, std::size_t at) -> std::optional<std::size_t> {
    switch (token.kind) {
      case Token::Kind::literal:
        if (text.substr(at).starts_with(token.literal)) return at + token.literal.size();
        return std::nullopt;
      case Token::Kind::any_one:
        if (at < text.size()) return at + next_char(text, at).length;
        return std::nullopt;
      case Token::Kind::one_of:
      case Token::Kind::none_of: {
        if (at >= text.size()) return std::nullopt;
        const auto c = next_char(text, at);
        const bool in = std::any_of(token.ranges.begin(), token.ranges.end(),
                                    [&](const Range& r) { return c.value >= r.first && c.value <= r.last; });
        if (in == (token.kind == Token::Kind::one_of)) return at + c.length;
        return std::nullopt;
      }
      case Token::Kind::any_run:
        break;
    }
    return std::nullopt;
  };

  // Greedy from left to right; on a mismatch the last "*" takes one character more. The last
  // "*" alone needs revisiting: whatever an earlier one took, a later one can take instead.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t token = 0, at = 0, star = none, star_at = 0;
  for (;;) {
    if (token < tokens_.size() && tokens_[token].kind == Token::Kind::any_run) {
      star = token++;
      star_at = at;
      continue;
    }
    if (token < tokens_.size()) {
      if (auto next = step(tokens_[token], at)) {
        at = *next;
        ++token;
        continue;
      }
    } else if (at == text.size()) {
      return true;
    }
    if (star == none || star_at >= text.size()) return false;
    star_at += next_char(text, star_at).length;
    at = star_at;
    token = star + 1;
  }
}

Glob compile_glob(std::string_view pattern) {
  auto glob = Glob::compile(pattern);
  if (!glob) fail("invalid glob pattern \"" + std::string(pattern) + "\"");
  return std::move(*glob);
}

}  // namespace casement
