// The shell's own error page: each failure's words, and addresses that try to become markup.
#include "navigation/error_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using casement::FailureKind;

// The error page is rendered to a string and searched as text, with no HTML parser. The helpers
// cut out an element's text, undo its escaping and count tags, so the tests can compare what a
// reader would see with the words or address that went in. Separate tables cover the words of each
// kind, hostile addresses, the empty address and the shortening of long ones. This list is kept by
// hand: a new kind must be added here and to the table of phrases, or the tests pass without
// covering it.
const FailureKind all_kinds[] = {
    FailureKind::no_network, FailureKind::name_not_found, FailureKind::refused,
    FailureKind::timed_out,  FailureKind::unreachable,    FailureKind::insecure,
    FailureKind::not_loaded, FailureKind::crashed,        FailureKind::out_of_memory,
    FailureKind::ended,
};

// The text of the element that opens with `open`, up to the next "</".
std::string element_text(const std::string& page, const std::string& open) {
  // `open` must be the whole opening tag as the page writes it, attributes and ">" included. The
  // first match wins.
  const auto start = page.find(open);
  // A missing element yields a text no test expects, so the comparison fails and its message names
  // the tag.
  if (start == std::string::npos) return "<missing " + open + ">";
  const auto from = start + open.size();
  return page.substr(from, page.find("</", from) - from);
}

// One pass from left to right that never reads its own output again. `&amp;lt;` becomes `&lt;` and
// stops there, as the hostile address that already contains entities needs; replacing entity by
// entity could turn it into `<`.
std::string unescape(std::string text) {
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string out;
  // The loop has no step of its own: a matched entity advances by its length, anything else by one
  // character.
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
  // Restarts one character after each match, not after its end, so overlapping matches would count
  // too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ErrorPage, SaysWhatHappenedInEachKindsOwnWords) {
  // A phrase each kind must say, and so no other kind says: a kind given another's words, or
  // falling through to a default, fails here.
  const struct {
    FailureKind kind;
    // A part of the detail text, matched with its exact case, so the rest of the sentence can be
    // reworded freely.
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
    // Every phrase is looked for in every kind's detail and must be found in its own kind's and in
    // no other.
    for (const auto& other : cases)
      EXPECT_EQ(std::string(casement::failure_words(other.kind).detail).find(c.says) != std::string::npos,
                other.kind == c.kind)
          << '"' << c.says << "\" in " << casement::failure_words(other.kind).detail;

    const auto page = casement::error_page_html(c.kind, "https://community.example.org/");
    // Titles are compared after unescaping, so a title may contain an apostrophe or other
    // character that the page has to escape.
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
    // The harmless page is built for the same kind, so the address is the only difference between
    // the two pages.
    const auto plain = casement::error_page_html(kind, "https://example.org/");
    for (const char* address : addresses) {
      SCOPED_TRACE(address);
      const auto page = casement::error_page_html(kind, address);
      const auto shown = element_text(page, "<p id=\"casement-address\">");
      // The whole address must come back unchanged, so addresses in this table have to be short
      // enough to be shown without a cut.
      EXPECT_EQ(unescape(shown), address);
      // `&` is not in the set because the entities themselves start with it.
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
    // With an empty address the element is left out altogether, not shown empty.
    EXPECT_EQ(page.find("id=\"casement-address\""), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // The policy forbids every source except inline styles, which the page uses for its own look.
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
    EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
  }
}

}  // namespace

// The shown form of an address, as a table: the host always whole, the rest cut in the middle.
TEST(ErrorPage, ShortensALongAddressButNeverItsHost) {
  const std::string path(5000, 'p');
  const std::string host(300, 'h');
  const std::string ellipsis = "\u2026";
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\u00e9";
  const std::string limit_long = "https://example.org/" + std::string(casement::shown_address_limit - 20, 'x');
  const struct {
    const char* what;
    std::string address;
    std::string starts;  // what the shown form starts with
    std::string ends;    // and ends with
    bool cut;
  } cases[] = {
      {"a short address", "https://community.example.org/t/1", "https://community.example.org/t/1", "", false},
      {"an address at the limit", limit_long, limit_long, "", false},
      {"a long path", "http://127.0.0.1:8080/" + path + "/end", "http://127.0.0.1:8080/ppp", "ppp/end", true},
      {"a long query", "https://example.org/?q=" + path + "#frag", "https://example.org/?q=ppp", "ppp#frag", true},
      {"a long host and path", "https://" + host + ".example/" + path,
       "https://" + host + ".example/ppp", "ppp", true},
      {"a long host alone", "https://" + host + ".example/", "https://" + host + ".example/", "", false},
      {"no authority", "data:text/html," + path, "data:text/html,ppp", "ppp", true},
      {"characters of two bytes", "https://example.org/" + accents, "https://example.org/\u00e9", "\u00e9", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shown = casement::shortened_address(c.address);
    // `rfind` with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(shown.rfind(c.starts, 0), 0u) << shown;
    // The size is compared first because the subtraction would wrap around if the shown form were
    // shorter than the expected end.
    EXPECT_TRUE(shown.size() >= c.ends.size() && shown.compare(shown.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
        << shown;
    EXPECT_EQ(shown.find(ellipsis) != std::string::npos, c.cut) << shown;
    if (c.cut) {
      // A host kept whole may push the result past the limit, so the bound grows with the expected
      // start. For the long host and path that start is 320 bytes, which allows 344 if the limit
      // is lower, plus 3 for the ellipsis.
      EXPECT_LE(shown.size(), std::max(c.starts.size() + 24, casement::shown_address_limit) + ellipsis.size());
    } else {
      EXPECT_EQ(shown, c.address);
    }
    // Whole UTF-8 characters only: each lead byte has its continuation bytes.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto byte = static_cast<unsigned char>(shown[i]);
      // Length of the character from its first byte: one for ASCII, two for "é", three for the
      // ellipsis, which is all this table contains. Zero marks a continuation byte where a
      // character should start.
      const std::size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      ASSERT_NE(length, 0u) << "a cut character at " << i;
      // Skips the continuation bytes; the loop's own step adds the last one. If "é" lost its
      // second byte before the ellipsis, the skip would land inside the ellipsis and the next
      // round would fail.
      i += length - 1;
    }
  }
}

TEST(ErrorPage, ShowsALongAddressShortWithTheWholeAsItsTooltip) {
  const std::string address = "http://127.0.0.1:8080/" + std::string(5000, 'p') + "?q=<b>&x='1'";
  const auto page = casement::error_page_html(FailureKind::refused, address);
  // Shortening has to come before escaping. Done the other way round, the cut could fall inside an
  // entity and the text would not unescape to the shortened address.
  EXPECT_EQ(unescape(element_text(page, "<p id=\"casement-address\">")), casement::shortened_address(address));
  // The tooltip keeps all of the address, escaped because it sits inside an attribute; the query
  // supplies `<`, `>`, `&` and `'` to prove it.
  EXPECT_NE(page.find("<div title=\"" + casement::escape_html(address) + "\">"), std::string::npos);
}
