// The origin a backend derives from the address the engine reports for a document.
#include "url/local_origin.hpp"
#include <casement/url.hpp>

#include <gtest/gtest.h>

namespace {

TEST(UrlOrigin, TupleOriginsAreWrittenAsABrowserWritesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://a.example/p?q#f", "https://a.example"},
      {"https://a.example", "https://a.example"},
      {"HTTPS://A.Example:443/", "https://a.example"},
      {"http://a.example:80/", "http://a.example"},
      {"http://a.example:8080/", "http://a.example:8080"},
      {"http://a.example:08080/", "http://a.example:8080"},
      {"https://a.example:80/", "https://a.example:80"},
      {"http://a.example:/", "http://a.example"},
      {"wss://a.example:443/s", "wss://a.example"},
      {"http://user:pass@a.example/", "http://a.example"},
      {"http://[::1]:8080/x", "http://[::1]:8080"},
      {"http://127.0.0.1:8000/", "http://127.0.0.1:8000"},
      {"casement://localhost/index.html", "casement://localhost"},
      {"casement://localhost", "casement://localhost"},
      {"CASEMENT://LOCALHOST/", "casement://localhost"},
      {"blob:https://a.example/0d3e", "https://a.example"},
      {"blob:casement://localhost/0d3e", "casement://localhost"},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(casement::url_origin(url), origin) << url;
}

// Each of these would be a fault were it read as a tuple origin, the local one above all.
TEST(UrlOrigin, AnythingElseIsOpaque) {
  const char* cases[] = {
      "about:blank",
      "about:srcdoc",
      "data:text/html,<p>casement://localhost",
      "file:///C:/x.html",
      "javascript:alert(1)",
      "blob:null/0d3e",
      "blob:blob:https://a.example/x",
      "casement:localhost",
      "casement:///index.html",
      "other://localhost/",
      "https://",
      "https://a.example:99999/",
      "https://a.example:8o/",
      "https://a.example x/",
      "https://[::1/",
      "https://a.ex\xc3\xa9mple/",
      "",
      "localhost",
  };
  for (const char* url : cases) EXPECT_EQ(casement::url_origin(url), "null") << url;
}

TEST(UrlOrigin, OnlyTheLocalOriginItselfComesOutLocal) {
  const std::pair<const char*, const char*> cases[] = {
      {"casement://localhost@a.example/", "casement://a.example"},
      {"casement://localhost.a.example/", "casement://localhost.a.example"},
      {"casement://localhost:1/", "casement://localhost:1"},
      {"casement://a.example/casement://localhost", "casement://a.example"},
      {"https://localhost/", "https://localhost"},
  };
  for (const auto& [url, origin] : cases) {
    EXPECT_EQ(casement::url_origin(url), origin) << url;
    EXPECT_NE(casement::url_origin(url), casement::local_origin) << url;
  }
}

}  // namespace
