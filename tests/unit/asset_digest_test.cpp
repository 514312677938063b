// The script digests the generator puts in the bundle, against SHA-256 of the files on disk.
// Linux only: the digests are made on the build machine, and OpenSSL is not built for Windows.
#include "frontend_files.hpp"
#include "generated_context.hpp"

#include <casement/assets.hpp>

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace no_index_fixture {
// The generated function of a second bundle, declared here by hand, so this signature has to
// follow the generator's. Its own namespace keeps it apart from vintrel::generate_context() in the
// same test program.
casement::AppContext generate_context();
}

namespace {

using casement::AssetBundle;
using casement::ContentDigest;
using casement::DigestKind;

const AssetBundle bundle = vintrel::generate_context().assets;

// Gives the digest in the quoted form of a Content-Security-Policy source. A SHA-256 digest has 32
// bytes, so Base64 makes 44 characters with padding, and the zero that EVP_EncodeBlock appends
// still fits the 64-byte buffer.
std::string sha256_source(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EXPECT_TRUE(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr));
  unsigned char base64[64] = {};
  const int written = EVP_EncodeBlock(base64, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64), written) + "'";
}

TEST(AssetBundle, TheScriptDigestIsTheSha256OfMainJsAsStored) {
  const auto main_js = test_files::read(test_files::source_dir / "src/main.js");
  const std::string expected = sha256_source(main_js);
  // 8 characters of `'sha256-`, 44 of Base64 and the closing quote make 53.
  ASSERT_EQ(expected.size(), 53u);
  // The script digest is global: a page, a style sheet, an unknown path and an empty one all get
  // the same single entry.
  for (const char* page : {"/index.html", "/styles.css", "/nothing", ""}) {
    SCOPED_TRACE(page);
    const auto digests = bundle.content_digests(page);
    ASSERT_EQ(digests.size(), 1u);
    EXPECT_EQ(digests[0].kind, DigestKind::script);
    EXPECT_EQ(digests[0].text, expected);
  }
}

TEST(AssetBundle, GeneratedFixtureKeepsNestedKeysAndHashesModuleScripts) {
  const AssetBundle fixture = no_index_fixture::generate_context().assets;
  const auto dir = test_files::source_dir / "tests/unit/fixtures/no_index/site";
  const auto files = test_files::tree(dir);
  // Equal counts, together with the loop below, rule out both a lost file and an extra entry.
  ASSERT_EQ(fixture.entries().size(), files.size());
  for (const auto& [key, plain] : files) EXPECT_EQ(fixture.lookup(key), plain) << key;
  EXPECT_TRUE(fixture.lookup("/guide/Read Me.txt").has_value());
  EXPECT_FALSE(fixture.lookup("/index.html").has_value());
  const auto digests = fixture.content_digests("/guide/index.html");
  ASSERT_EQ(digests.size(), 1u);
  EXPECT_EQ(digests[0], (ContentDigest{DigestKind::script, sha256_source(files.at("/app.mjs"))}));
}

}  // namespace
