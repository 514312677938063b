#include "bridge/document_registry.hpp"

namespace casement {

void DocumentRegistry::add(std::uint64_t document, DocumentIdentity identity) {
  // `try_emplace` leaves an existing entry untouched, so this erase drops the first holder.
  if (!documents_.try_emplace(document, std::move(identity)).second) documents_.erase(document);
}

void DocumentRegistry::remove(std::uint64_t document) { documents_.erase(document); }

// The pointer stays valid until its own entry is erased; adding others does not move it.
const DocumentIdentity* DocumentRegistry::find(std::uint64_t document) const {
  const auto found = documents_.find(document);
  return found == documents_.end() ? nullptr : &found->second;
}

}  // namespace casement
