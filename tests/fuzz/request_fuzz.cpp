// Any URL text through request resolution, serving and lookup over two real generated bundles:
// the application's (with index.html) and the unit tests' bundle without one.
#include "fuzz_check.hpp"
#include "generated_context.hpp"
#include "percent_decode.hpp"
#include "request_path.hpp"

#include "assets/asset_server.hpp"

#include <algorithm>
#include <vector>

namespace no_index_fixture {
// Each generated bundle exports a function with this same name, so the fixture's sits in a
// namespace of its own and both can be linked into one program.
casement::AppContext generate_context();
}

namespace {

using fuzz::require;

// A bundle with what the checks compare answers against, worked out beforehand so that no input
// pays for decompressing the files again.
struct Served {
  casement::AssetBundle bundle;
  std::vector<std::vector<std::uint8_t>> files;  // every stored file, decompressed once
  std::optional<std::vector<std::uint8_t>> index;
};

Served served_from(casement::AssetBundle bundle) {
  Served out{bundle, {}, bundle.lookup("/index.html")};
  // entries() and lookup() have to agree: a listed key that lookup() does not find makes value()
  // throw, which ends the run on the first input.
  for (const auto& entry : bundle.entries()) out.files.push_back(bundle.lookup(entry.key).value());
  return out;
}

// The function-local static is built on the first call and reused for every later input.
const Served& application() {
  static const Served served = served_from(vintrel::generate_context().assets);
  return served;
}

const Served& no_index() {
  static const Served served = served_from(no_index_fixture::generate_context().assets);
  return served;
}

// Checked by the JSON library, which refuses to write ill-formed UTF-8: a second opinion.
bool is_valid_utf8(std::string_view text) {
  // dump() in its default strict mode throws type_error on ill-formed UTF-8, so reaching the
  // return is the proof.
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// "/" alone, or "/"-led components that are neither empty nor "." and hold no "\".
bool is_asset_key(std::string_view key) {
  // The root needs its own case, as the loop would see an empty component after the slash and
  // refuse it.
  if (key == "/") return true;
  if (!key.starts_with('/') || key.find('\\') != std::string_view::npos) return false;
  std::size_t start = 1;
  while (true) {
    // After the last slash find() gives npos, which min() turns into the key's length. "/a/b"
    // yields "a" from 1 to 2, then "b" from 3 to 4, the end. "/a/" yields "a", then an empty
    // component at 3, which is refused before the end test could accept it.
    const std::size_t end = std::min(key.find('/', start), key.size());
    const auto component = key.substr(start, end - start);
    if (component.empty() || component == ".") return false;
    if (end == key.size()) return true;
    start = end + 1;
  }
}

void check_serving(const Served& from, std::string_view url) {
  casement::SecurityConfig security;
  // The configured policy starts with default-src, by which the checks below recognise it, and
  // leaves out frame-ancestors, so that directive has to come from serve_asset itself.
  security.csp = "default-src 'self'; script-src 'self'";
  const auto response = casement::serve_asset(from.bundle, security, url);
  // All matching headers are collected, not just the first, so that a duplicate policy fails too.
  // The views point into response.headers, which outlives them.
  std::vector<std::string_view> policies;
  for (const auto& [name, value] : response.headers)
    if (name == "Content-Security-Policy") policies.push_back(value);
  require(policies.size() == 1 && policies[0].ends_with("frame-ancestors 'self'"),
          "every answer carries one policy that keeps other sites from framing it", url);
  if (response.status == 200) {
    require(std::find(from.files.begin(), from.files.end(), response.body) != from.files.end(),
            "a served body is one of the bundle's files", url);
    // Both bundles name every page "*.html", so here each HTML answer carries the configured policy.
    require(policies[0].starts_with("default-src") == (response.content_type == "text/html"),
            "exactly the HTML answers carry the configured policy", url);
  } else {
    require(response.status == 500, "an answer is 200 or 500", url);
    // A 500 is acceptable only from the bundle without index.html, since the other has a page to
    // fall back on.
    require(!from.index, "a bundle with index.html answers every URL", url);
    const std::string_view body(reinterpret_cast<const char*>(response.body.data()),
                                response.body.size());
    require(body.starts_with("asset not found: ") && is_valid_utf8(body),
            "the not-found text is valid UTF-8", url);
  }
  // Only the application-local origin reaches past the fallback page.
  if (!url.starts_with(casement::local_origin) && from.index)
    require(response.status == 200 && response.body == *from.index,
            "another origin gets index.html", url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url = fuzz::text_of(data, size);

  const std::string decoded = casement::percent_decode(url);
  require(is_valid_utf8(decoded), "percent_decode yields valid UTF-8", url);
  const std::string path = casement::working_path(url);
  require(is_valid_utf8(path), "the working path is valid UTF-8", url);
  // The key rule has to hold both for raw text and for text that working_path has already
  // processed.
  require(is_asset_key(casement::asset_key(url)), "asset_key of any text is a key", url);
  require(is_asset_key(casement::asset_key(path)), "asset_key of a working path is a key", url);

  check_serving(application(), url);
  check_serving(no_index(), url);

  for (const Served* from : {&application(), &no_index()}) {
    // The URL goes in raw, without decoding or normalising, so a hit must equal a stored key byte
    // for byte. A miss is fine and checks nothing.
    const auto bytes = from->bundle.lookup(url);
    if (!bytes) continue;
    const auto entries = from->bundle.entries();
    require(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.key == url; }),
            "lookup finds stored keys only", url);
  }
  return 0;
}
