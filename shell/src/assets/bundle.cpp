/*
 * Finds an asset by key through a hash table of indices into the entries, unpacks it anew on each
 * lookup, and gathers the digests that apply to a page.
 */
#include "brotli_stream.hpp"

#include <casement/assets.hpp>

namespace casement {

const StoredAsset* AssetBundle::find(std::string_view key) const noexcept {
  if (slots_.empty()) return nullptr;
  // Masking equals a modulo only for a power-of-two table size, which is what asset_index
  // produces.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = asset_key_hash(key) & mask;
  // Bounded by the table size, so a malformed index can neither loop nor read out of range.
  for (std::size_t probes = 0; probes < slots_.size(); ++probes) {
    const std::uint32_t index = slots_[slot];
    // Insertion fills the first free slot of a probe run, so an empty slot proves the key absent.
    if (index == empty_slot || index >= entries_.size()) return nullptr;
    if (entries_[index].key == key) return &entries_[index];
    slot = (slot + 1) & mask;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetBundle::lookup(std::string_view key) const {
  const StoredAsset* asset = find(key);
  if (!asset) return std::nullopt;
  // A stream that does not unpack gives the same empty result as a missing key.
  return brotli_decompress(asset->stream);
}

std::vector<ContentDigest> AssetBundle::content_digests(std::string_view page_key) const {
  std::vector<ContentDigest> digests(global_digests_.begin(), global_digests_.end());
  for (const auto& page : page_digests_)
    if (page.page_key == page_key) digests.insert(digests.end(), page.digests.begin(), page.digests.end());
  return digests;
}

}  // namespace casement
