// Which documents a frame may show: the local front end only where every frame around it is
// local, whatever address the window shows meanwhile.
#include "url/local_origin.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs may_show_document over a table of document addresses, origins and surrounding frames, and
// compares each answer with the one the row expects. A document counts as local by its address or
// its origin, and is then shown only if every ancestor is local too; other documents are shown in
// either kind of frame.
TEST(Framing, TheLocalFrontEndShowsOnlyInsideLocalFrames) {
  const std::string local(casement::local_origin);
  const std::string site = "https://community.example.org";
  struct Case {
    const char* what;
    std::string url;
    std::string origin;
    // The order matters to the rows: {site, local} is a site's frame inside a local page, refused
    // although the outermost page is local. An empty list is the top frame.
    std::vector<std::string> ancestors;  // innermost first
    bool shown;
  };
  // The sandboxed rows keep the local address with origin "null", and about:blank keeps only the
  // local origin, so neither value alone would decide every row. The look-alike host begins with
  // the local origin's text, which a plain prefix comparison would take for local.
  const Case cases[] = {
      {"the top frame", "casement://localhost/", local, {}, true},
      {"in its own page", "casement://localhost/index.html", local, {local}, true},
      {"two deep in its own pages", "casement://localhost/", local, {local, local}, true},
      {"in a site's page", "casement://localhost/", local, {site}, false},
      {"in a site's frame of a local page", "casement://localhost/", local, {site, local}, false},
      {"in a local frame of a site's page", "casement://localhost/", local, {local, site}, false},
      {"sandboxed, its origin opaque", "casement://localhost/", "null", {site}, false},
      {"sandboxed in its own page", "casement://localhost/", "null", {local}, true},
      {"in an opaque frame", "casement://localhost/", local, {"null"}, false},
      {"ancestors unread", "casement://localhost/", local, {""}, false},
      {"about:blank of its origin in a site's frame", "about:blank", local, {site, local}, false},
      {"a look-alike host", "casement://localhost.evil/", "casement://localhost.evil", {site}, true},
      {"a site in a site", "https://other.example/", "https://other.example", {site}, true},
      {"a site in the local page", "https://other.example/", "https://other.example", {local}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::may_show_document(c.url, c.origin, c.ancestors), c.shown) << c.what;
}

}  // namespace
