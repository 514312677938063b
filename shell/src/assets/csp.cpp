/*
 * Edits a content-security policy by splitting it into directives, changing that list and writing
 * it back as text. Both public functions follow this path, so the text is normalised even when
 * nothing is added. Parsing never stores an empty directive, which is why the other helpers can
 * take the first token as the name without checking.
 */
#include "csp.hpp"

#include <algorithm>
#include <vector>

namespace casement {
namespace {

using Directive = std::vector<std::string>;  // the name, then its sources

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<Directive> parse(std::string_view policy) {
  std::vector<Directive> directives;
  Directive current;
  std::string token;
  auto end_token = [&] {
    if (!token.empty()) current.push_back(std::move(token));
    // A moved-from string has an unspecified value, so it is cleared before the next token is
    // built; the same holds for the directive below.
    token.clear();
  };
  for (char c : policy) {
    if (c == ';') {
      end_token();
      if (!current.empty()) directives.push_back(std::move(current));
      current.clear();
    } else if (is_space(c)) {
      end_token();
    } else {
      token += c;
    }
  }
  // The last directive needs no closing semicolon, so what is still pending is stored here.
  end_token();
  if (!current.empty()) directives.push_back(std::move(current));
  return directives;
}

// The first directive of that name, as the policy's reader takes only the first.
Directive* find(std::vector<Directive>& directives, std::string_view name) {
  auto it = std::find_if(directives.begin(), directives.end(),
                         [&](const Directive& d) { return lower(d.front()) == name; });
  return it == directives.end() ? nullptr : &*it;
}

void add_sources(std::vector<Directive>& directives, std::string_view name,
                 const std::vector<std::string_view>& sources) {
  if (sources.empty()) return;
  Directive* directive = find(directives, name);
  if (!directive) {
    const Directive* fallback = find(directives, "default-src");
    if (!fallback) return;
    // Copied before the push_back, which may reallocate the list and leave the fallback pointer
    // dangling; the pointer to the new directive is taken only afterwards. With "default-src
    // 'self'" and one script digest D, the policy gains "script-src 'self' D".
    Directive made = *fallback;
    made.front() = std::string(name);
    directives.push_back(std::move(made));
    directive = &directives.back();
  }
  // The search starts behind the name, and a source already listed is not added twice.
  for (std::string_view source : sources)
    if (std::find(directive->begin() + 1, directive->end(), source) == directive->end())
      directive->emplace_back(source);
}

std::string text_of(const std::vector<Directive>& directives) {
  std::string out;
  for (const auto& directive : directives) {
    if (!out.empty()) out += "; ";
    for (std::size_t i = 0; i < directive.size(); ++i) {
      if (i) out += ' ';
      out += directive[i];
    }
  }
  return out;
}

}  // namespace

std::string policy_with_digests(std::string_view policy, std::span<const ContentDigest> digests) {
  std::vector<Directive> directives = parse(policy);
  // These views point into the digests' own texts, which must stay alive until the sources are
  // copied into the directives.
  std::vector<std::string_view> scripts, styles;
  for (const auto& digest : digests)
    (digest.kind == DigestKind::script ? scripts : styles).push_back(digest.text);
  add_sources(directives, "script-src", scripts);
  add_sources(directives, "style-src", styles);
  return text_of(directives);
}

std::string policy_with_frame_ancestors(std::string_view policy) {
  std::vector<Directive> directives = parse(policy);
  // An empty policy has no directives, so it becomes just "frame-ancestors 'self'".
  if (!find(directives, "frame-ancestors")) directives.push_back({"frame-ancestors", "'self'"});
  return text_of(directives);
}

}  // namespace casement
