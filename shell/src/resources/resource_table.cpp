/*
 * Stores native objects in an ordered map from id to owner label and object, and gives out a raw
 * pointer only when both the id and the owner's label match. An unknown id and another web view's
 * id get the same answer, so a page cannot tell them apart. Removal, single or in bulk, takes
 * entries out of the map first and runs destructors after, since those may call back into the
 * table.
 */
#include "resources/resource_table.hpp"

#include <utility>
#include <vector>

namespace casement {

ResourceId ResourceTable::add(std::string webview, std::unique_ptr<Resource> resource) {
  // Incremented before use, so 0 is never handed out and can mark a resource not yet added.
  const ResourceId rid = ++last_id_;
  entries_.emplace(rid, Entry{std::move(webview), std::move(resource)});
  return rid;
}

Resource* ResourceTable::owned(ResourceId rid, std::string_view webview) const {
  const auto entry = entries_.find(rid);
  if (entry == entries_.end() || entry->second.webview != webview) return nullptr;
  return entry->second.resource.get();
}

bool ResourceTable::close(ResourceId rid, std::string_view webview) {
  const auto entry = entries_.find(rid);
  if (entry == entries_.end() || entry->second.webview != webview) return false;
  // Taken out first: a resource's destructor may look the table up (a menu letting go of its items).
  auto resource = std::move(entry->second.resource);
  entries_.erase(entry);
  return true;
}

template <typename Drop>
void ResourceTable::release_if(Drop drop) {
  // Taken out of the table before any destructor runs.
  std::vector<std::unique_ptr<Resource>> released;
  // The map walks ids upward, so the vector fills oldest first, and popping from its back destroys
  // ids 2, 5 and 7 in the order 7, 5, 2.
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (!drop(entry->second)) {
      ++entry;
      continue;
    }
    released.push_back(std::move(entry->second.resource));
    entry = entries_.erase(entry);
  }
  while (!released.empty()) released.pop_back();
}

void ResourceTable::forget(std::string_view webview) {
  release_if([&](const Entry& entry) { return entry.webview == webview; });
}

void ResourceTable::clear() {
  release_if([](const Entry&) { return true; });
}

std::string ResourceTable::invalid(ResourceId rid) {
  return "resource id " + std::to_string(rid) + " is invalid";
}

std::string with_article(std::string_view kind) {
  const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(kind);
}

// "resource id 4 is a menu, not an image"
std::string ResourceTable::wrong_kind(ResourceId rid, std::string_view found, std::string_view wanted) {
  return "resource id " + std::to_string(rid) + " is " + with_article(found) + ", not " + with_article(wanted);
}

}  // namespace casement
