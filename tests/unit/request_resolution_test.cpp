// Requests of the application-local origin: which asset answers each URL, the not-found text,
// content types, and the headers every answer carries.
#include "frontend_files.hpp"
#include "generated_context.hpp"

#include "assets/asset_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace no_index_fixture {
// The namespace keeps this generator apart from vintrel's function of the same name, so both
// bundles can be used in one test program.
casement::AppContext generate_context();
}

namespace {

using casement::AssetResponse;
using casement::serve_asset;

// Shared by the tests as a constant; a test that needs a changed bundle copies the entries and
// builds its own. Its assets are compared with the files under src.
const casement::AssetBundle bundle = vintrel::generate_context().assets;
// With no /index.html to fall back on, a missed lookup here ends in the 500 answer, which makes
// the reported path visible.
const casement::AssetBundle no_index = no_index_fixture::generate_context().assets;
// Has no csp set, so the policy header holds the framing rule alone.
const casement::SecurityConfig no_policy;

// Gives back every value of the header, in order. Comparing the result with a one-element vector
// therefore also proves that the header was sent exactly once; a missing header gives an empty
// vector. Names are matched with exact case.
std::vector<std::string> header_values(const AssetResponse& response, std::string_view name) {
  std::vector<std::string> values;
  for (const auto& [n, v] : response.headers)
    if (n == name) values.push_back(v);
  return values;
}

// Copies by range rather than as a C string, so a NUL in the body survives; the "/a%00b" case
// expects all three bytes.
std::string body_text(const AssetResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

// What a request is answered with: the file of an asset key, or the not-found text.
struct Expect {
  std::string url;
  // Begins with "/", which check() cuts off to find the file on disk.
  std::string key;        // the asset served; empty for the 500 answer
  std::string not_found;  // the body's text after "asset not found: "
  // Read only for a 200 answer. The default lets the not-found rows leave it out, since check()
  // wants "text/plain" for all of those.
  std::string content_type = {};
};

void check(const casement::AssetBundle& from, const std::filesystem::path& dir, const Expect& e) {
  // One case has a URL of over a million characters, so the trace shows only the first 120.
  SCOPED_TRACE(e.url.size() > 120 ? e.url.substr(0, 120) + "..." : e.url);
  const AssetResponse response = serve_asset(from, no_policy, e.url);
  EXPECT_EQ(header_values(response, "Access-Control-Allow-Origin"),
            std::vector<std::string>{"casement://localhost"});
  // Whatever the answer, no other site may frame it.
  EXPECT_EQ(header_values(response, "Content-Security-Policy"),
            std::vector<std::string>{"frame-ancestors 'self'"});
  EXPECT_EQ(header_values(response, "X-Frame-Options"), std::vector<std::string>{"SAMEORIGIN"});
  if (e.key.empty()) {
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(body_text(response), "asset not found: " + e.not_found);
    return;
  }
  EXPECT_EQ(response.status, 200);
  // The leading "/" has to go: joining dir with an absolute path would discard dir.
  // "/assets/shell.svg" becomes dir/assets/shell.svg, and the served body must equal that file
  // byte for byte.
  EXPECT_EQ(response.body, test_files::read(dir / e.key.substr(1))) << "expected " << e.key;
  EXPECT_EQ(response.content_type, e.content_type);
}

// Builds the row for a 200 answer. The type is worked out in its own statement before key is moved
// from. Any ending not listed counts as "text/plain", so a key of another kind needs its own
// branch here.
Expect served(std::string url, std::string key) {
  std::string type = key.ends_with(".html") ? "text/html"
                     : key.ends_with(".js") || key.ends_with(".mjs") ? "text/javascript"
                     : key.ends_with(".css") ? "text/css"
                     : key.ends_with(".svg") ? "image/svg+xml"
                                             : "text/plain";
  return {std::move(url), std::move(key), "", std::move(type)};
}

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// This bundle has /index.html, so every miss still answers 200 with that page. A path is tried as
// it stands, then with ".html", then with "/index.html", before the fallback: "/index" succeeds at
// the second try.
TEST(RequestResolution, UrlsOfTheGreetingPageBundle) {
  const std::string o = "casement://localhost";
  // The rows for other origins mostly ask for main.js, a real key, so getting the index page shows
  // that the path was ignored and not merely missed. The long rows try one huge name, 5000 real
  // segments that match nothing, and 5000 "." or empty segments that must all drop out to leave
  // "/main.js".
  const Expect cases[] = {
      served(o, "/index.html"),
      served(o + "/", "/index.html"),
      served(o + "/index.html", "/index.html"),
      served(o + "/index", "/index.html"),            // the ".html" candidate
      served(o + "/assets", "/index.html"),           // none of its three candidates
      served(o + "/assets/", "/index.html"),
      served(o + "/INDEX.HTML", "/index.html"),       // keys are case-sensitive
      served(o + "/Main.js", "/index.html"),
      served(o + "/main.js", "/main.js"),
      served(o + "/main.js?x=1#y", "/main.js"),
      served(o + "/main.js#y?x=1", "/main.js"),
      served(o + "/styles.css", "/styles.css"),
      served(o + "/styles.css/", "/styles.css"),      // one trailing "/" goes
      served(o + "/assets/shell.svg", "/assets/shell.svg"),
      served(o + "/assets%2Fjavascript.svg", "/assets/javascript.svg"),  // decoded, then split
      served(o + "/assets%2fjavascript.svg", "/assets/javascript.svg"),
      served(o + "/%6Dain.js", "/main.js"),
      served(o + "/assets\\shell.svg", "/assets/shell.svg"),
      served(o + "/assets%5Cshell.svg", "/assets/shell.svg"),
      served(o + "//assets///./shell.svg", "/assets/shell.svg"),
      served(o + "/assets/../main.js", "/index.html"),  // ".." is kept, so no key matches
      served(o + "/assets/%2E%2E/main.js", "/index.html"),
      served(o + "/..", "/index.html"),
      served(o + "/main%zz.js", "/index.html"),       // invalid escapes stay as they are
      served(o + "/%", "/index.html"),
      served(o + "/main.js%", "/index.html"),
      served(o + "/main.js%00", "/index.html"),       // a NUL is a character like any other
      served(o + "/%ff", "/index.html"),
      served(o + "/" + std::string(1 << 20, 'a'), "/index.html"),
      served(o + repeat("/a", 5000) + "/main.js", "/index.html"),
      served(o + repeat("/.", 5000) + "/main.js", "/main.js"),
      served(o + repeat("//", 5000) + "main.js", "/main.js"),
      served("https://community.example.org/main.js", "/index.html"),  // another origin
      served("casement://localhost.example/main.js", "/index.html"),
      served("casement://localhost:8080/main.js", "/index.html"),
      served("casement://localhostmain.js", "/index.html"),
      served("CASEMENT://LOCALHOST/main.js", "/index.html"),
      served("", "/index.html"),
  };
  for (const auto& c : cases) check(bundle, test_files::source_dir / "src", c);
}

// The text reports the decoded path without its query and fragment, less one "/" at each end:
// "/missing//" gives "missing/" and "//" gives an empty text. A bare origin, "/" and a foreign
// origin all report "index.html".
TEST(RequestResolution, WithoutIndexHtmlTheWorkingPathIsReported) {
  const auto dir = test_files::source_dir / "tests/unit/fixtures/no_index/site";
  const std::string o = "casement://localhost";
  // The UTF-8 bytes of U+FFFD, which replaces undecodable input. E2 82 is a valid start cut short,
  // so it yields one. In ED A0 80 the A0 may not follow ED, so no two bytes belong together and
  // each yields its own, three in all.
  const std::string fffd = "\xEF\xBF\xBD";
  // The row with a NUL passes a length of 3, as a string made from the bare literal would stop
  // after "a".
  const Expect cases[] = {
      {o + "/missing", "", "missing"},
      {o + "/missing/", "", "missing"},
      {o + "/missing//", "", "missing/"},
      {o + "/missing?x#y", "", "missing"},
      {o, "", "index.html"},
      {o + "/", "", "index.html"},
      {o + "//", "", ""},
      {"https://community.example.org/guide", "", "index.html"},
      {"casement://localhost.example/missing", "", "index.html"},  // another host
      {o + "/x/../y", "", "x/../y"},           // the working path is not normalised
      {o + "/a\\b", "", "a\\b"},
      {o + "/a%zz%4", "", "a%zz%4"},
      {o + "/a%2Fb%5c", "", "a/b\\"},
      {o + "/caf%C3%A9", "", "caf\xC3\xA9"},
      {o + "/%ff", "", fffd},
      {o + "/%e2%82x", "", fffd + "x"},        // one U+FFFD for a cut-short sequence
      {o + "/%c0%af", "", fffd + fffd},        // no overlong forms
      {o + "/%ed%a0%80", "", fffd + fffd + fffd},  // no surrogates
      {o + "/%f4%90%80%80", "", fffd + fffd + fffd + fffd},  // nothing above U+10FFFF
      {o + "/%f0%9f%98%80", "", "\xF0\x9F\x98\x80"},
      {o + "/a%00b", "", std::string("a\0b", 3)},
      served(o + "/guide", "/guide/index.html"),      // the "/index.html" candidate
      served(o + "/guide/", "/guide/index.html"),
      served(o + "/guide/index", "/guide/index.html"),
      served(o + "/guide/Read%20Me.txt", "/guide/Read Me.txt"),
      served(o + "/app.mjs", "/app.mjs"),
  };
  for (const auto& c : cases) check(no_index, dir, c);
}

// /index.html's stream damaged: the last candidate fails like a missing one.
TEST(RequestResolution, ACorruptIndexHtmlAnswersNotFound) {
  std::vector<casement::StoredAsset> entries;
  std::vector<std::string_view> keys;
  // Declared outside the loop, like the two vectors above, so a bundle that merely refers to these
  // bytes stays valid until the last check.
  std::vector<std::uint8_t> damaged;
  // Taken by value, so that swapping the stream leaves the shared bundle untouched.
  for (auto entry : bundle.entries()) {
    if (entry.key == "/index.html") {
      // Dropping the last 8 bytes leaves the key in place but its stream unfinished: the lookup
      // succeeds and the failure comes only on unpacking.
      damaged.assign(entry.stream.begin(), entry.stream.end() - 8);
      entry.stream = damaged;
    }
    entries.push_back(entry);
    keys.push_back(entry.key);
  }
  // The slots are computed from the keys alone but used with the entries, so both vectors must be
  // filled in the same order.
  const auto slots = casement::asset_index(keys);
  // The two empty lists are the digests for all pages and those for single pages.
  const casement::AssetBundle corrupt(entries, slots, {}, {});
  // No file is read for a not-found row, so the directory can stay empty.
  check(corrupt, {}, {"casement://localhost/missing", "", "missing"});
  check(corrupt, {}, {"casement://localhost/", "", "index.html"});
  // One damaged stream must not affect the other assets.
  check(corrupt, test_files::source_dir / "src", served("casement://localhost/main.js", "/main.js"));
}

// Only what follows the last dot of the final path segment counts, in any letter case:
// "/a.html.gz" is judged by "gz", and "/dir.d/file" has no extension. Unknown and missing
// extensions give "application/octet-stream".
TEST(RequestResolution, ContentTypesFollowTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a.png", "image/png"},         {"/a.jpg", "image/jpeg"},
      {"/a.JPEG", "image/jpeg"},       {"/a.json", "application/json"},
      {"/a.woff2", "font/woff2"},      {"/a.ico", "image/vnd.microsoft.icon"},
      {"/a.txt", "text/plain"},        {"/a.SVG", "image/svg+xml"},
      {"/a.wasm", "application/wasm"}, {"/a.bin", "application/octet-stream"},
      {"/Makefile", "application/octet-stream"}, {"/dir.d/file", "application/octet-stream"},
      {"/a.html.gz", "application/octet-stream"},
  };
  // One bundle holding every name, each with the same tiny stream.
  const std::vector<std::uint8_t> stream = {0x3b};  // an empty file, 22-bit window
  std::vector<casement::StoredAsset> entries;
  std::vector<std::string_view> keys;
  for (const auto& [key, type] : cases) {
    entries.push_back({key, stream});
    keys.push_back(key);
  }
  const auto slots = casement::asset_index(keys);
  const casement::AssetBundle names(entries, slots, {}, {});
  for (const auto& [key, type] : cases) {
    // This bundle has no /index.html, so a key that failed to match would answer 500 instead of
    // quietly serving a fallback page.
    const auto response = serve_asset(names, no_policy, std::string("casement://localhost") + key);
    EXPECT_EQ(response.status, 200) << key;
    EXPECT_TRUE(response.body.empty()) << key;
    EXPECT_EQ(response.content_type, type) << key;
  }
}

// A digest is added to the first script-src. Without one, a script-src is made from the sources of
// default-src; without either, scripts are unrestricted, and adding the directive would start
// blocking them. The framing rule comes last, unless the policy already has its own.
TEST(RequestResolution, ThePolicyHeaderCarriesTheDigestsOfHtmlPagesOnly) {
  const std::string digest(bundle.content_digests("/index.html").at(0).text);
  // Two quotes, the 7 characters of "sha256-" and 44 of base64 for 32 bytes make 53. The test
  // stops here otherwise, as most expected headers below contain this text.
  ASSERT_EQ(digest.size(), 53u);
  const std::string framing = "frame-ancestors 'self'";
  struct Case {
    const char* what;
    std::optional<std::string> csp;
    // Keeps digests out of the policy; the framing rule is still appended.
    bool exempt;
    std::string path;
    std::string header;
  };
  // In the whitespace row the tab becomes one space, the empty directive between the semicolons
  // vanishes, and the rest is joined with "; ". Browsers ignore a repeated directive, so of two
  // script-src only the first can usefully take the digest. "Frame-Ancestors" shows that directive
  // names are compared without regard to case.
  const Case cases[] = {
      {"no policy", std::nullopt, false, "/index.html", framing},
      {"script-src gains the digest", "default-src 'self'; script-src 'self'", false,
       "/index.html", "default-src 'self'; script-src 'self' " + digest + "; " + framing},
      {"made from default-src", "default-src 'self' https:", false, "/",
       "default-src 'self' https:; script-src 'self' https: " + digest + "; " + framing},
      {"scripts unrestricted stay so", "img-src 'self'", false, "/index.html", "img-src 'self'; " + framing},
      {"whitespace normalised", " script-src\t'self' ;\n;img-src * ", false, "/index",
       "script-src 'self' " + digest + "; img-src *; " + framing},
      {"first of two directives", "script-src a; script-src b", false, "/index.html",
       "script-src a " + digest + "; script-src b; " + framing},
      {"digest not doubled", "script-src " + digest, false, "/index.html", "script-src " + digest + "; " + framing},
      {"exempt", "default-src 'self'; script-src 'self'", true, "/index.html",
       "default-src 'self'; script-src 'self'; " + framing},
      {"fallback page", "script-src 'self'", false, "/nothing", "script-src 'self' " + digest + "; " + framing},
      {"framing the policy names itself", "Frame-Ancestors 'none'", false, "/index.html", "Frame-Ancestors 'none'"},
      {"script file", "script-src 'self'", false, "/main.js", framing},
      {"image", "script-src 'self'", false, "/assets/shell.svg", framing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    casement::SecurityConfig security;
    security.csp = c.csp;
    security.exempt_from_csp_changes = c.exempt;
    const auto response = serve_asset(bundle, security, "casement://localhost" + c.path);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(header_values(response, "Content-Security-Policy"), std::vector<std::string>{c.header});
  }
}

TEST(RequestResolution, StyleDigestsGoToStyleSrc) {
  // Applies to every page, while the list below belongs to /index.html alone; the expected header
  // must combine both.
  const casement::ContentDigest global[] = {{casement::DigestKind::script, "'sha256-s'"}};
  const casement::ContentDigest page[] = {{casement::DigestKind::style, "'sha256-c'"}};
  const casement::PageDigests pages[] = {{"/index.html", page}};
  // Same assets as the shared bundle, but only the digests given here, so the expected header can
  // be written out in full.
  std::vector<casement::StoredAsset> entries(bundle.entries().begin(), bundle.entries().end());
  std::vector<std::string_view> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  const auto slots = casement::asset_index(keys);
  const casement::AssetBundle with_style(entries, slots, global, pages);
  casement::SecurityConfig security;
  security.csp = "default-src 'none'; style-src 'self'";
  // The page digests are filed under "/index.html", yet the request is for "/": they must be found
  // by the asset served, not by the path asked for.
  const auto response = serve_asset(with_style, security, "casement://localhost/");
  // The script-src made from default-src goes after the existing directives. It keeps 'none',
  // which browsers disregard once another source stands beside it.
  EXPECT_EQ(header_values(response, "Content-Security-Policy"),
            std::vector<std::string>{
                "default-src 'none'; style-src 'self' 'sha256-c'; script-src 'none' 'sha256-s'; "
                "frame-ancestors 'self'"});
}

}  // namespace

namespace {

// An engine that takes the answer's status line and headers as text (WebView2) gets them from
// here; each line must come out as one header.
TEST(RequestResolution, AnswersAsTextForAnEngineThatTakesText) {
  const auto hit = serve_asset(bundle, no_policy, "casement://localhost/index.html");
  EXPECT_EQ(casement::reason_phrase(hit.status), "OK");
  // The content type comes first, then the headers in their own order. Lines are separated by
  // CRLF, with none after the last.
  EXPECT_EQ(casement::header_lines(hit),
            "Content-Type: text/html\r\n"
            "Access-Control-Allow-Origin: casement://localhost\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "Content-Security-Policy: frame-ancestors 'self'\r\n"
            "X-Frame-Options: SAMEORIGIN");
  // The answer is an error text, so its type is "text/plain" despite the ".png" in the URL.
  const auto miss = serve_asset(no_index, no_policy, "casement://localhost/nothing.png");
  ASSERT_EQ(miss.status, 500);
  EXPECT_EQ(casement::reason_phrase(miss.status), "Internal Server Error");
  EXPECT_TRUE(casement::header_lines(miss).starts_with("Content-Type: text/plain\r\n"));

  // A line break inside a value, from wherever it came, starts no header of its own.
  const AssetResponse broken{200, "text/html\r\nX-A: 1", {}, {{"X-Note", "a\r\nSet-Cookie: b\nX-B: c"}}};
  // CR and LF each become one space, so "\r\n" leaves two and a lone "\n" leaves one. The content
  // type is treated like any header value, and only the CRLF between the two headers remains.
  EXPECT_EQ(casement::header_lines(broken), "Content-Type: text/html  X-A: 1\r\nX-Note: a  Set-Cookie: b X-B: c");
}

}  // namespace
