#pragma once
// The embedded asset bundle: the front-end files as Brotli streams in read-only data of the
// executable, found through a hash index that the build lays out. Nothing here is built or
// filled at start-up; the bundle only borrows the static tables, so it is cheap to move.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace casement {

// One stored file: its asset key ("/" + path components joined by "/") and its compressed stream.
struct StoredAsset {
  std::string_view key;
  std::span<const std::uint8_t> stream;
};

enum class DigestKind { script, style };

// A hash source for a Content-Security-Policy directive: "'sha256-<Base64>'".
struct ContentDigest {
  DigestKind kind = DigestKind::script;
  std::string_view text;
  friend bool operator==(const ContentDigest&, const ContentDigest&) = default;
};

// Digests that apply to one HTML page of the bundle only.
struct PageDigests {
  std::string_view page_key;
  std::span<const ContentDigest> digests;
};

// Slot value of the hash index that holds no entry.
inline constexpr std::uint32_t empty_slot = 0xffffffffu;

// FNV-1a (64 bits) of a key: the hash the build lays the index out with and lookups probe with.
constexpr std::uint64_t asset_key_hash(std::string_view key) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  return hash;
}

// The open-addressing index over distinct keys: a power-of-two table of at least twice as many
// slots as keys, linear probing; each slot holds the index of its key or empty_slot. Used when the
// executable is built; the result is emitted as static data. A key given twice is
// std::invalid_argument.
std::vector<std::uint32_t> asset_index(std::span<const std::string_view> keys);

class AssetBundle {
public:
  // A bundle with no files and no digests.
  constexpr AssetBundle() = default;
  // `slots` is the index of `entries` made by asset_index(). All spans must outlive the bundle.
  constexpr AssetBundle(std::span<const StoredAsset> entries, std::span<const std::uint32_t> slots,
                        std::span<const ContentDigest> global_digests,
                        std::span<const PageDigests> page_digests) noexcept
      : entries_(entries), slots_(slots), global_digests_(global_digests),
        page_digests_(page_digests) {}

  // Called once with the backend's application handle while the shell sets up; static data
  // needs no preparation.
  template <typename Application>
  void prepare(Application&) const noexcept {}

  // The plain bytes of the file stored under exactly `key`, decompressed afresh on every call.
  // Nothing when no entry has the key or its stream does not decompress.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

  // The stored (compressed) streams in table order.
  std::span<const StoredAsset> entries() const noexcept { return entries_; }

  // The global digests, then those stored for `page_key` (none when it has no list).
  std::vector<ContentDigest> content_digests(std::string_view page_key) const;

private:
  const StoredAsset* find(std::string_view key) const noexcept;

  std::span<const StoredAsset> entries_;
  std::span<const std::uint32_t> slots_;
  std::span<const ContentDigest> global_digests_;
  std::span<const PageDigests> page_digests_;
};

}  // namespace casement
