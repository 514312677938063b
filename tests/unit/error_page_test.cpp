// The shell's own error page: each failure's words, and addresses that try to become markup.
#include <casement/error_page.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using casement::FailureKind;

const FailureKind all_kinds[] = {
    FailureKind::no_network, FailureKind::name_not_found, FailureKind::refused,
    FailureKind::timed_out,  FailureKind::unreachable,    FailureKind::insecure,
    FailureKind::not_loaded, FailureKind::crashed,        FailureKind::out_of_memory,
    FailureKind::ended,
};

// The text of the element that opens with `open`, up to the next "</".
std::string element_text(const std::string& page, const std::string& open) {
  const auto start = page.find(open);
  if (start == std::string::npos) return "<missing " + open + ">";
  const auto from = start + open.size();
  return page.substr(from, page.find("</", from) - from);
}

std::string unescape(std::string text) {
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& [entity, character] : entities)
      if (text.compare(i, entity.size(), entity) == 0) {
        out += character;
        i += entity.size();
        matched = true;
        break;
      }
    if (!matched) out += text[i++];
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ErrorPage, SaysWhatHappenedInEachKindsOwnWords) {
  // A phrase each kind must say, and so no other kind says: a kind given another's words, or
  // falling through to a default, fails here.
  const struct {
    FailureKind kind;
    const char* says;
  } cases[] = {
      {FailureKind::no_network, "not seem to be connected to a network"},
      {FailureKind::name_not_found, "No site could be found at this address"},
      {FailureKind::refused, "refused the connection"},
      {FailureKind::timed_out, "did not answer in time"},
      {FailureKind::unreachable, "connection to the site failed"},
      {FailureKind::insecure, "identity could not be verified"},
      {FailureKind::not_loaded, "could not be loaded"},
      {FailureKind::crashed, "Something went wrong"},
      {FailureKind::out_of_memory, "more memory than it is allowed"},
      {FailureKind::ended, "closed before it finished"},
  };
  std::set<std::string> titles;
  for (const auto& c : cases) {
    const auto words = casement::failure_words(c.kind);
    SCOPED_TRACE(std::string(words.title));
    EXPECT_TRUE(titles.insert(std::string(words.title)).second) << "two kinds share a title";
    for (const auto& other : cases)
      EXPECT_EQ(std::string(casement::failure_words(other.kind).detail).find(c.says) != std::string::npos,
                other.kind == c.kind)
          << '"' << c.says << "\" in " << casement::failure_words(other.kind).detail;

    const auto page = casement::error_page_html(c.kind, "https://community.example.org/");
    EXPECT_EQ(unescape(element_text(page, "<title>")), words.title);
    EXPECT_EQ(unescape(element_text(page, "<h1>")), words.title);
    EXPECT_NE(page.find("<p>" + casement::escape_html(words.detail) + "</p>"), std::string::npos);
    EXPECT_EQ(element_text(page, "<p id=\"casement-address\">"), "https://community.example.org/");
    EXPECT_EQ(element_text(page, "<button id=\"casement-retry\" type=\"button\" autofocus>"), "Try again");
  }
}

TEST(ErrorPage, ShowsAHostileAddressAsTextOnly) {
  const char* addresses[] = {
      R"("><script>alert(1)</script>)",
      "</title><script>alert(1)</script>",
      "https://example.org/</p><button id=casement-retry>x</button>",
      "https://example.org/?q='onmouseover='alert(1)",
      "https://example.org/&lt;already escaped&gt;&amp;",
      "https://example.org/<!--",
      "https://example.org/<style>*{display:none}</style>",
  };
  for (FailureKind kind : all_kinds) {
    const auto plain = casement::error_page_html(kind, "https://example.org/");
    for (const char* address : addresses) {
      SCOPED_TRACE(address);
      const auto page = casement::error_page_html(kind, address);
      const auto shown = element_text(page, "<p id=\"casement-address\">");
      EXPECT_EQ(unescape(shown), address);
      EXPECT_EQ(shown.find_first_of("<>\"'"), std::string::npos) << shown;
      // The markup around it is the same as for a harmless address.
      for (const char* tag : {"<script", "<title>", "</title>", "<button", "<p", "<style", "<!--"})
        EXPECT_EQ(count(page, tag), count(plain, tag)) << tag;
    }
  }
}

TEST(ErrorPage, RunsNoScriptAndShowsNoAddressWhereNoneIsKnown) {
  for (FailureKind kind : all_kinds) {
    const auto page = casement::error_page_html(kind, "");
    EXPECT_EQ(page.find("id=\"casement-address\""), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
    EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  }
}

}  // namespace
