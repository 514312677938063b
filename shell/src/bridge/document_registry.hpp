#pragma once
// The documents of one web view that may call the shell, each under the number its web process
// gave it when the document was made: a call names its document's number, never its origin.

#include "bridge/invoke_message.hpp"

#include <cstdint>
#include <unordered_map>

namespace casement {

class DocumentRegistry {
public:
  // A number given twice names no document afterwards: two documents sharing it would each speak
  // with the other's identity.
  void add(std::uint64_t document, DocumentIdentity identity);
  // The document is gone: calls naming it are malformed from now on.
  void remove(std::uint64_t document);
  // Nothing for a number the registry does not (or no longer) know.
  const DocumentIdentity* find(std::uint64_t document) const;
  std::size_t size() const { return documents_.size(); }

private:
  std::unordered_map<std::uint64_t, DocumentIdentity> documents_;
};

}  // namespace casement
