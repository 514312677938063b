#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace casement {

using ResourceId = std::uint32_t;

// A native thing a page made (an image, a menu, a menu item, a tray icon). Whatever it holds of
// the platform is released by its destructor. Each kind names itself in `kind_name` ("image",
// "menu", ...), which failures show to the page.
class Resource {
public:
  virtual ~Resource() = default;
  virtual std::string_view kind() const = 0;
};

// A kind's name as failures say it: "an image", "a menu item".
std::string with_article(std::string_view kind);

// The resources pages hold, by id. Each belongs to the web view whose document made it, and only
// that web view can reach it; it goes when the page closes it, or when that web view commits a
// new document or goes, so a page cannot leave native objects behind across navigations.
class ResourceTable {
public:
  // The new resource's id; ids start at 1 and are never reused.
  ResourceId add(std::string webview, std::unique_ptr<Resource> resource);

  // The resource if `webview` owns `rid` and it is a T; otherwise the failure the page sees.
  template <typename T>
  std::variant<T*, std::string> find(ResourceId rid, std::string_view webview) const {
    Resource* found = owned(rid, webview);
    if (!found) return invalid(rid);
    if (auto* typed = dynamic_cast<T*>(found)) return typed;
    return wrong_kind(rid, found->kind(), T::kind_name);
  }

  // The id of the first T that `webview` owns and `pick` takes; none when there is none.
  template <typename T, typename Pick>
  std::optional<ResourceId> find_first(std::string_view webview, Pick pick) const {
    for (const auto& [rid, entry] : entries_) {
      if (entry.webview != webview) continue;
      if (const auto* typed = dynamic_cast<const T*>(entry.resource.get()); typed && pick(*typed))
        return rid;
    }
    return std::nullopt;
  }

  // Drops `rid` when `webview` owns it; false when it does not.
  bool close(ResourceId rid, std::string_view webview);
  // Drops every resource `webview` owns.
  void forget(std::string_view webview);
  // Drops them all, while the windows they may show in still exist.
  void clear();

  std::size_t size() const { return entries_.size(); }

  // "resource id <rid> is invalid": unknown, closed, or another web view's.
  static std::string invalid(ResourceId rid);

private:
  struct Entry {
    std::string webview;
    std::unique_ptr<Resource> resource;
  };
  Resource* owned(ResourceId rid, std::string_view webview) const;
  static std::string wrong_kind(ResourceId rid, std::string_view found, std::string_view wanted);
  // Releases the entries `drop` picks, newest first, so what was made from another resource goes
  // before it.
  template <typename Drop>
  void release_if(Drop drop);

  std::map<ResourceId, Entry> entries_;
  ResourceId last_id_ = 0;
};

}  // namespace casement
