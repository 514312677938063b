/*
 * Builds the table that AssetBundle::find probes, moving to the next slot on a collision and
 * wrapping at the end.
 */
#include <casement/assets.hpp>

#include <stdexcept>

namespace casement {

std::vector<std::uint32_t> asset_index(std::span<const std::string_view> keys) {
  // At least twice the key count, so a free slot always ends the probing: 3 keys get 8 slots, no
  // keys get 1.
  std::size_t size = 1;
  while (size < 2 * keys.size()) size *= 2;
  std::vector<std::uint32_t> slots(size, empty_slot);
  const std::size_t mask = size - 1;
  for (std::uint32_t k = 0; k < keys.size(); ++k) {
    std::size_t slot = asset_key_hash(keys[k]) & mask;
    while (slots[slot] != empty_slot) {
      if (keys[slots[slot]] == keys[k]) throw std::invalid_argument("duplicate asset key");
      slot = (slot + 1) & mask;
    }
    slots[slot] = k;
  }
  return slots;
}

}  // namespace casement
