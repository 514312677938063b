// The embedded bundle against the front-end files on disk: every file restored byte for byte,
// the stored streams, and streams that do not decompress. The script digests are checked in
// asset_digest_test.cpp.
#include "frontend_files.hpp"
#include "generated_context.hpp"

#include <casement/assets.hpp>

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <type_traits>

namespace {

using casement::AssetBundle;
using casement::ContentDigest;
using casement::DigestKind;
using casement::StoredAsset;

// The bundle only borrows static tables: moving the context moves four spans.
static_assert(std::is_trivially_copyable_v<AssetBundle>);
static_assert(std::is_nothrow_move_constructible_v<casement::AppContext>);

// The bundle borrows only static data, so it stays valid after its context is gone.
const AssetBundle bundle = vintrel::generate_context().assets;

// The window a Brotli stream declares in its first bits (RFC 7932, section 9.1).
int declared_window_bits(std::span<const std::uint8_t> stream) {
  // An empty stream declares no window; 0 is outside the range of real sizes, so it cannot pass
  // for one.
  if (stream.empty()) return 0;
  const std::uint8_t b = stream[0];
  if ((b & 1) == 0) return 16;
  // The code is read from the lowest bit up. A first byte ending in binary 1011 has its low bit
  // set and 5 in the next three, which gives 17 + 5 = 22, the window the entries are expected to
  // have.
  if (const int n = (b >> 1) & 7) return 17 + n;
  // Reached when those three bits are zero, so the next three decide: 0 stands for 17, 2 to 7 for
  // 10 to 15, and 1 is the reserved code, reported as -1. The byte 0x11 used further down is that
  // last case.
  const int m = (b >> 4) & 7;
  return m == 0 ? 17 : m == 1 ? -1 : 8 + m;
}

// Decodes in one call into a buffer one byte larger than expected. A stream that yields one byte
// too many then succeeds with a different size and fails the caller's comparison; a longer one
// does not fit and gives nothing, as a broken stream does.
std::optional<std::vector<std::uint8_t>> decode_whole(std::span<const std::uint8_t> stream,
                                                      std::size_t expected) {
  std::vector<std::uint8_t> out(expected + 1);
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) !=
      BROTLI_DECODER_RESULT_SUCCESS)
    return std::nullopt;
  out.resize(size);
  return out;
}

TEST(AssetBundle, LookupRestoresEveryFrontEndFileExactly) {
  const auto files = test_files::frontend();
  ASSERT_EQ(files.size(), 5u);
  for (const auto& [key, plain] : files) {
    SCOPED_TRACE(key);
    const auto found = bundle.lookup(key);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, plain);
    // Compares against the first result, so a lookup that leaves state behind for the next one
    // would show.
    EXPECT_EQ(bundle.lookup(key), found) << "a second lookup differs";
  }
}

TEST(AssetBundle, KeysAreMatchedWholeAndExactly) {
  // Near misses of real keys: no leading slash, cut short, extended, other case, doubled slash,
  // and folder names. None may be normalised into a match.
  for (const char* key : {"main.js", "/main.j", "/main.js/", "/MAIN.JS", "//main.js", "/assets",
                          "/assets/", "", "/", "index.html"})
    EXPECT_FALSE(bundle.lookup(key).has_value()) << key;
  // The length 9 takes in the zero after the 8 characters of "/main.js". A lookup that treated the
  // key as a C string would stop at the zero and find the file.
  EXPECT_FALSE(bundle.lookup(std::string_view("/main.js\0", 9)).has_value());
}

TEST(AssetBundle, EntriesAreTheCompressedStreamsWithATwentyTwoBitWindow) {
  const auto files = test_files::frontend();
  const auto entries = bundle.entries();
  ASSERT_EQ(entries.size(), files.size());
  std::set<std::string> keys;
  std::size_t stored = 0, plain = 0;
  for (const StoredAsset& entry : entries) {
    const std::string key(entry.key);
    SCOPED_TRACE(key);
    keys.insert(key);
    ASSERT_TRUE(files.contains(key));
    const auto& file = files.at(key);
    // A file stored uncompressed would fail here, before the decoder is asked.
    EXPECT_NE(std::vector<std::uint8_t>(entry.stream.begin(), entry.stream.end()), file);
    EXPECT_EQ(declared_window_bits(entry.stream), 22);
    EXPECT_EQ(decode_whole(entry.stream, file.size()), file);
    stored += entry.stream.size();
    plain += file.size();
  }
  // The set drops repeats. Since the table has as many entries as there are files and each key
  // names a file, an equal count here means each file is stored exactly once.
  EXPECT_EQ(keys.size(), files.size()) << "a key stands twice";
  EXPECT_LT(stored, plain);
  // Table order is the generator's static layout: the same on every call.
  EXPECT_EQ(bundle.entries().data(), entries.data());
}

TEST(AssetBundle, PageDigestsFollowTheGlobalOnes) {
  const ContentDigest global[] = {{DigestKind::script, "'sha256-global'"}};
  const ContentDigest page[] = {{DigestKind::style, "'sha256-style'"},
                                {DigestKind::script, "'sha256-inline'"}};
  const casement::PageDigests pages[] = {{"/page.html", page}};
  // The bundle refers to these arrays without copying them, so they are named locals that outlive
  // it.
  const AssetBundle with_pages({}, {}, global, pages);
  EXPECT_EQ(with_pages.content_digests("/page.html"),
            (std::vector<ContentDigest>{global[0], page[0], page[1]}));
  EXPECT_EQ(with_pages.content_digests("/other.html"), (std::vector<ContentDigest>{global[0]}));
  EXPECT_TRUE(AssetBundle().content_digests("/page.html").empty());
}

// The real entries with /index.html's stream swapped for a damaged one, indexed afresh.
struct DamagedBundle {
  // Owns what its bundle refers to. A copy of this struct would get vectors of its own while its
  // bundle still viewed those of the original, so it is built in place and not copied.
  std::vector<std::uint8_t> stream;
  std::vector<StoredAsset> entries;
  std::vector<std::uint32_t> slots;
  AssetBundle bundle;

  explicit DamagedBundle(std::vector<std::uint8_t> damaged) : stream(std::move(damaged)) {
    std::vector<std::string_view> keys;
    // The member `bundle` hides the one at file scope, hence the leading `::`. Each entry is taken
    // by value, so swapping its stream leaves the real table untouched.
    for (StoredAsset entry : ::bundle.entries()) {
      if (entry.key == "/index.html") entry.stream = stream;
      entries.push_back(entry);
      keys.push_back(entry.key);
    }
    slots = casement::asset_index(keys);
    // Set last, once the vectors have stopped growing: a reallocation after this would leave the
    // bundle's views dangling.
    bundle = AssetBundle(entries, slots, {}, {});
  }
};

TEST(AssetBundle, AStreamThatDoesNotDecompressYieldsNothing) {
  std::vector<std::uint8_t> good;
  for (const auto& entry : bundle.entries())
    if (entry.key == "/index.html") good.assign(entry.stream.begin(), entry.stream.end());
  // The cases below halve the stream, step back from its end and write to its first byte, which
  // all need at least one byte.
  ASSERT_FALSE(good.empty());

  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto trailing = good;
  trailing.push_back(0);
  auto bad_window = good;
  bad_window[0] = 0x11;  // the reserved large-window code
  const struct {
    const char* what;
    std::vector<std::uint8_t> stream;
  } cases[] = {
      {"truncated", truncated},
      {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"empty", {}},
      {"bytes behind the end", trailing},
      {"reserved window code", bad_window},
      {"not Brotli", test_files::bytes("<!doctype html>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DamagedBundle damaged(c.stream);
    EXPECT_FALSE(damaged.bundle.lookup("/index.html").has_value());
    EXPECT_TRUE(damaged.bundle.lookup("/main.js").has_value()) << "other entries still serve";
  }
  // The same rebuilt index over the intact stream serves the page: only the damage differs.
  EXPECT_EQ(DamagedBundle(good).bundle.lookup("/index.html"),
            test_files::read(test_files::source_dir / "src/index.html"));
}

TEST(AssetBundle, FilesLargerThanTheWorkBuffersComeBackWhole) {
  // The front end's files fit one work buffer; these need several for input, output or both.
  std::vector<std::uint8_t> noise(20'000), repetitive(100'000);
  // A fixed seed makes the noise the same on every run. The unsigned state wraps at 32 bits and
  // its top byte is taken. Such data hardly compresses, so its stream is long as well as its
  // output; the repetitive text gives a short stream with a long output.
  std::uint32_t state = 12345;
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  // The literal has 9 characters before its terminating zero, so `i % 9` cycles through them
  // without reaching the zero.
  for (std::size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = "abcdefg\r\n"[i % 9];
  for (const auto* plain : {&noise, &repetitive}) {
    std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(plain->size()));
    // Goes in as the room available and comes back as the length written, to which the stream is
    // then cut.
    std::size_t size = stream.size();
    ASSERT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, plain->size(), plain->data(),
                                      &size, stream.data()));
    stream.resize(size);
    const StoredAsset entries[] = {{"/big.bin", stream}};
    const std::string_view keys[] = {"/big.bin"};
    const auto slots = casement::asset_index(keys);
    EXPECT_EQ(AssetBundle(entries, slots, {}, {}).lookup("/big.bin"), *plain);
  }
}

TEST(AssetBundle, ConcurrentLookupsDoNotInterfere) {
  const auto files = test_files::frontend();
  std::vector<std::thread> threads;
  // Sized before the threads start and written by each thread at its own index, so no lock is
  // needed; it is read after all of them are joined.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round)
        for (const auto& [key, plain] : files)
          if (bundle.lookup(key) != plain) ++mismatches[t];
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
