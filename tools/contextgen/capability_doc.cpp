/*
 * Folds the .json capability files of one folder into a single policy: rows of grants and denials
 * under command names, plus the scopes that go with them. Each file is read into a plain record,
 * its permission names are expanded through the catalogue into single permissions, and these are
 * written out as rows for the pages the capability covers. The files share one policy, so scope
 * numbers and row order follow the order in which files are handled. The catalogue must be in the
 * policy before the first file is resolved, because expansion works with pointers into it.
 */
#include "capability_doc.hpp"

#include "build_error.hpp"
#include "catalogue_doc.hpp"
#include "doc_reader.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace contextgen {
namespace {

namespace fs = std::filesystem;
using casement::Glob;
using casement::GrantEntry;

// Patterns are still raw text here and are compiled later. local and remote_urls together decide
// which pages get rows.
struct Capability {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local = true;
  std::vector<std::string> remote_urls;
  std::vector<std::string> permissions;
};

Capability read_capability(const nlohmann::json& document, const fs::path& file) {
  DocReader reader(document, "", file);
  reader.required_text("identifier");  // names the capability in the sources only
  reader.text("description");
  Capability c;
  c.windows = reader.texts("windows").value_or(std::vector<std::string>{});
  c.webviews = reader.texts("webviews").value_or(std::vector<std::string>{});
  // One of the two lists is enough; an absent list and an empty one count the same.
  if (c.windows.empty() && c.webviews.empty())
    reader.error("windows", "is missing: the capability names no window or web view");
  c.local = reader.flag("local").value_or(true);
  if (const auto* remote = reader.find("remote")) {
    DocReader urls(*remote, "remote", file);
    c.remote_urls = urls.required_texts("urls");
    urls.finish();
  }
  // With neither local pages nor a URL, the page list built later would be empty and the
  // capability would produce no rows.
  if (!c.local && c.remote_urls.empty()) reader.error("local", "is false and no remote URL is named");
  c.permissions = reader.required_texts("permissions");
  reader.finish();
  return c;
}

std::vector<Glob> compile_all(const std::vector<std::string>& patterns, const std::string& what,
                              const fs::path& file) {
  std::vector<Glob> out;
  for (const auto& pattern : patterns) {
    auto glob = Glob::compile(pattern);
    // One bad pattern stops the run, so a capability is not applied with part of its patterns.
    if (!glob) throw BuildError(file, what + " \"" + pattern + "\" is not a valid glob pattern");
    out.push_back(std::move(*glob));
  }
  return out;
}

using PermissionRef = std::pair<std::string, const casement::Permission*>;  // entry key, permission

// Expands one qualified name (a permission or a set) into the permissions it stands for.
class Expander {
public:
  Expander(const casement::Catalogue& catalogue, const fs::path& file)
      : catalogue_(catalogue), file_(file) {}

  void expand(const std::string& qualified) {
    // Splits at the last colon, so an entry key may itself contain colons: "a:b:read" gives key
    // "a:b" and name "read".
    const auto colon = qualified.rfind(':');
    if (colon == std::string::npos || colon == 0)
      throw BuildError(file_, "permission \"" + qualified + "\" must be \"<entry>:<name>\"");
    expand(qualified.substr(0, colon), qualified.substr(colon + 1), qualified);
  }

  // Empties the expander, so it is called once, after the last name is expanded. The pointers
  // handed out refer to the catalogue, which must not change while they are used.
  std::vector<PermissionRef> take() { return std::move(found_); }

private:
  // Looks for the name as "default" first, then as a set, then as a permission, so a set hides a
  // permission of the same name. as_written serves the error messages alone.
  void expand(const std::string& key, const std::string& name, const std::string& as_written) {
    const auto entry = catalogue_.find(key);
    if (entry == catalogue_.end())
      throw BuildError(file_, "unknown permission \"" + as_written + "\": no catalogue entry \"" +
                                  key + "\"");
    const auto& e = entry->second;
    const casement::PermissionSet* set = nullptr;
    if (name == "default") {
      if (!e.default_set) throw BuildError(file_, "unknown set \"" + as_written + "\"");
      set = &*e.default_set;
    } else if (auto named = e.sets.find(name); named != e.sets.end()) {
      set = &named->second;
    } else if (auto permission = e.permissions.find(name); permission != e.permissions.end()) {
      // A permission reached twice, say by name and through a set, is kept once. A scoped one
      // would otherwise get a second scope number, and its rows would no longer compare equal.
      if (std::find_if(found_.begin(), found_.end(), [&](const PermissionRef& r) {
            return r.first == key && r.second == &permission->second;
          }) == found_.end())
        found_.emplace_back(key, &permission->second);
      return;
    } else {
      throw BuildError(file_, "unknown permission \"" + as_written + "\"");
    }

    const auto qualified = key + ":" + name;
    // open_ holds the sets on the current path. If a includes b and b includes a, the second
    // insert of a fails and the recursion stops with an error.
    if (!open_.insert(qualified).second)
      throw BuildError(file_, "set \"" + qualified + "\" includes itself");
    for (const auto& member : set->members) {
      const auto colon = member.rfind(':');
      // A member without a colon belongs to the entry of the set that lists it: "read" in
      // "files:default" means "files:read".
      if (colon == std::string::npos) expand(key, member, key + ":" + member);
      else expand(member.substr(0, colon), member.substr(colon + 1), member);
    }
    // Closing the set lets it appear again on another branch: b and c may both include d.
    open_.erase(qualified);
  }

  const casement::Catalogue& catalogue_;
  const fs::path& file_;
  std::set<std::string> open_;  // sets being expanded, to catch a set that includes itself
  std::vector<PermissionRef> found_;
};

// Compares pattern text in order. The same patterns listed in a different order count as
// different, which costs an extra row but loses nothing.
bool same_patterns(const std::vector<Glob>& a, const std::vector<Glob>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Glob& x, const Glob& y) { return x.pattern() == y.pattern(); });
}

bool same_entry(const GrantEntry& a, const GrantEntry& b) {
  // Comparing has_value first makes it valid to dereference b's URL once a is known to have one.
  return a.remote_url.has_value() == b.remote_url.has_value() &&
         (!a.remote_url || a.remote_url->pattern() == b.remote_url->pattern()) &&
         same_patterns(a.windows, b.windows) && same_patterns(a.webviews, b.webviews) &&
         a.scope == b.scope;
}

void add_row(casement::GrantTable& table, const std::string& name, const GrantEntry& entry) {
  // Creates the row list on the first use of a command name; later capabilities add to the same
  // list.
  auto& row = table[name];
  if (std::none_of(row.begin(), row.end(), [&](const GrantEntry& e) { return same_entry(e, entry); }))
    row.push_back(entry);
}

void append(casement::Scope& to, const std::optional<std::vector<nlohmann::json>>& allow,
            const std::optional<std::vector<nlohmann::json>>& deny) {
  if (allow) to.allow.insert(to.allow.end(), allow->begin(), allow->end());
  if (deny) to.deny.insert(to.deny.end(), deny->begin(), deny->end());
}

void resolve_one(const fs::path& file, const Capability& capability, casement::Policy& policy) {
  const auto windows = compile_all(capability.windows, "window pattern", file);
  const auto webviews = compile_all(capability.webviews, "web-view pattern", file);
  // An empty optional stands for local pages. A capability with local set and two remote URLs
  // yields three pages, so each command of its permissions is offered three entries.
  std::vector<std::optional<Glob>> pages;
  if (capability.local) pages.emplace_back(std::nullopt);
  for (auto& url : compile_all(capability.remote_urls, "remote URL pattern", file))
    pages.emplace_back(std::move(url));

  Expander expander(policy.catalogue, file);
  for (const auto& name : capability.permissions) expander.expand(name);

  for (const auto& [key, permission] : expander.take()) {
    // Tests whether the lists are present, not whether they hold items, so a present but empty
    // list still counts as a scope.
    const bool scoped = permission->scope_allow || permission->scope_deny;
    const bool has_commands = !permission->allow.empty() || !permission->deny.empty();
    std::optional<casement::ScopeRef> scope;
    // Numbers start at 0 and continue across files: if the highest key is 4, the next scope gets
    // 5. Each scoped permission with commands thus has a number of its own per capability.
    if (scoped && has_commands) {
      // A scope that comes with commands holds for those commands' grants alone.
      scope = policy.command_scopes.empty() ? 0 : policy.command_scopes.rbegin()->first + 1;
      append(policy.command_scopes[*scope], permission->scope_allow, permission->scope_deny);
    } else if (scoped) {
      // A scope without commands holds for every call of its group.
      append(policy.plugin_scopes[std::string(casement::group_of(key))], permission->scope_allow,
             permission->scope_deny);
    }
    // Application commands keep their bare name; for others, group "shell" and command "open" give
    // "plugin:shell|open".
    auto full_name = [&, &key = key](const std::string& command) {
      if (key == casement::application_entry_key) return command;
      return "plugin:" + std::string(casement::group_of(key)) + "|" + command;
    };
    for (const auto& page : pages) {
      // Grants and denials share this entry, so a denial is limited to the same page, windows, web
      // views and scope as a grant. A permission without commands adds no row.
      const GrantEntry entry{page, windows, webviews, scope};
      for (const auto& command : permission->allow) add_row(policy.grants, full_name(command), entry);
      for (const auto& command : permission->deny) add_row(policy.denials, full_name(command), entry);
    }
  }
}

}  // namespace

casement::Policy resolve_policy(const fs::path& capabilities_dir, casement::Catalogue catalogue,
                                Inputs& inputs) {
  std::error_code error;
  if (!fs::is_directory(capabilities_dir, error))
    throw BuildError(capabilities_dir, "is not a folder of capabilities");
  inputs.note(capabilities_dir);
  std::vector<fs::path> files;
  // Takes direct children alone, without descending into subfolders, and skips files whose
  // extension is not exactly ".json".
  for (const auto& item : fs::directory_iterator(capabilities_dir))
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  // Directory listing order is unspecified; sorting keeps scope numbers and row order the same
  // from run to run.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw BuildError(capabilities_dir, "holds no capability");

  casement::Policy policy;
  policy.catalogue = std::move(catalogue);
  for (const auto& file : files) resolve_one(file, read_capability(inputs.read_json(file), file), policy);
  return policy;
}

}  // namespace contextgen
