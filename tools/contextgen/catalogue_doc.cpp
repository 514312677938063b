/*
 * Builds the permission catalogue from a folder of JSON documents, one entry per document. Files
 * are read in sorted order; within an entry the permissions derived from commands come first, then
 * the explicit ones, then the default set and the named sets, so later names are checked against
 * earlier ones. Set members are checked only after the last file is loaded, because a member may
 * name a set that a later file defines. Each JSON object is read through its own DocReader, and
 * finish() comes after the last key has been read.
 */
#include "catalogue_doc.hpp"

#include "build_error.hpp"
#include "doc_reader.hpp"

#include <algorithm>
#include <map>

namespace contextgen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The first character must be a letter: "set_title" passes, while "_title", "2d" and the empty
// string fail.
bool is_command_name(std::string_view name) {
  return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
         });
}

// No ':' can pass, and check_members depends on that: it takes a member with a colon as a
// reference to another entry's set.
bool is_identifier(std::string_view name) {
  return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
         });
}

// Command names hold no '-', so two different commands can never end up with the same dashed name.
std::string with_dashes(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// An absent key counts as an empty list, so a document may leave out its commands, or either of
// "allow" and "deny".
std::vector<std::string> command_list(DocReader& reader, const std::string& key) {
  auto commands = reader.texts(key).value_or(std::vector<std::string>{});
  for (const auto& command : commands)
    if (!is_command_name(command))
      reader.error(reader.at(key), "holds \"" + command + "\", not a command name (a-z, 0-9, _)");
  return commands;
}

// Takes the reader over and finishes it, so a caller that needs the set's "identifier" must read
// it before handing the reader on. The braced list is evaluated left to right, which fixes the
// order of the two reads.
casement::PermissionSet read_set(DocReader reader, std::string identifier) {
  casement::PermissionSet set{std::move(identifier), reader.required_text("description"),
                              reader.required_texts("permissions")};
  reader.finish();
  return set;
}

void add_permission(DocReader& reader, const std::string& where, casement::PluginEntry& entry,
                    casement::Permission permission) {
  // Copied first because the permission is moved away in the next statement, while the key and the
  // error message still need the name.
  const auto identifier = permission.identifier;
  if (!entry.permissions.emplace(identifier, std::move(permission)).second)
    reader.error(where, "repeats the permission \"" + identifier + "\"");
}

casement::Permission read_permission(DocReader reader) {
  casement::Permission permission;
  permission.identifier = reader.required_text("identifier");
  if (!is_identifier(permission.identifier))
    reader.error(reader.at("identifier"), "must be lower case words joined by \"-\"");
  permission.description = reader.text("description");
  if (const auto* commands = reader.find("commands")) {
    DocReader lists(*commands, reader.at("commands"), reader.file());
    permission.allow = command_list(lists, "allow");
    permission.deny = command_list(lists, "deny");
    lists.finish();
  }
  if (const auto* scope = reader.find("scope")) {
    DocReader lists(*scope, reader.at("scope"), reader.file());
    permission.scope_allow = lists.values("allow");
    permission.scope_deny = lists.values("deny");
    lists.finish();
  }
  reader.finish();
  return permission;
}

// Carries an entry together with the key it will be stored under, until read_catalogue moves both
// into the map.
struct Loaded {
  std::string key;
  casement::PluginEntry entry;
};

Loaded read_entry(const json& document, const fs::path& file, const fs::path& dir, Inputs& inputs) {
  DocReader reader(document, "", file);
  Loaded out{reader.required_text("key"), {}};
  // The empty() test has to come first, since back() on an empty string is undefined.
  if (out.key.empty() || out.key.find('|') != std::string::npos || out.key.back() == ':')
    reader.error("key", "must be a non-empty name without \"|\"");
  auto& entry = out.entry;

  // "set_title" yields "allow-set-title" with the command in its allow list and "deny-set-title"
  // with it in its deny list. A command listed twice fails here on the repeated allow permission,
  // and an explicit permission further down cannot reuse a generated name.
  for (const auto& command : command_list(reader, "commands")) {
    add_permission(reader, "commands", entry,
                   {allow_identifier(command),
                    "Enables the " + command + " command without any pre-configured scope.",
                    {command}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    add_permission(reader, "commands", entry,
                   {deny_identifier(command),
                    "Denies the " + command + " command without any pre-configured scope.",
                    {}, {command}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  }
  const auto extra = reader.objects("permissions");
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const auto where = "permissions[" + std::to_string(i) + "]";
    add_permission(reader, where, entry, read_permission(DocReader(*extra[i], where, file)));
  }

  if (const auto* set = reader.find("default"))
    entry.default_set = read_set(DocReader(*set, "default", file), "default");
  const auto sets = reader.objects("sets");
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto where = "sets[" + std::to_string(i) + "]";
    DocReader set_reader(*sets[i], where, file);
    auto identifier = set_reader.required_text("identifier");
    // "default" is reserved because check_members resolves "<key>:default" to default_set, so a
    // named set called that could not be reached from another entry.
    if (!is_identifier(identifier) || identifier == "default")
      set_reader.error(set_reader.at("identifier"),
                       "must be lower case words joined by \"-\", other than \"default\"");
    // Permissions and sets share one name space within an entry, because a member without a colon
    // is looked up in both.
    if (entry.permissions.contains(identifier) || entry.sets.contains(identifier))
      set_reader.error(set_reader.at("identifier"), "repeats the name \"" + identifier + "\"");
    // The reader is moved from here and must not be used afterwards; the identifier is copied, as
    // it is also the map key below.
    auto read = read_set(std::move(set_reader), identifier);
    entry.sets.emplace(identifier, std::move(read));
  }

  // The path is relative to the document folder. A schema must not sit directly in that folder as
  // a .json file, since read_catalogue would read it as a permission document too.
  if (auto schema = reader.text("scopeSchema")) {
    auto value = inputs.read_json(dir / *schema);
    if (!value.is_object()) throw BuildError(dir / *schema, "must be a JSON Schema object");
    entry.scope_schema = std::move(value);
  }
  reader.finish();
  return out;
}

// Members of a set name a permission or set of the same entry, or "<key>:<set>" of another.
void check_members(const casement::Catalogue& catalogue, const std::string& key,
                   const casement::PermissionSet& set, const fs::path& file) {
  const auto where = set.identifier == "default" ? std::string("default")
                                                 : "set \"" + set.identifier + "\"";
  const auto& entry = catalogue.at(key);
  for (const auto& member : set.members) {
    // Splits at the last colon because keys may hold colons while set names cannot:
    // "core:window:default" gives the key "core:window" and the set "default".
    const auto colon = member.rfind(':');
    if (colon == std::string::npos) {
      if (!entry.permissions.contains(member) && !entry.sets.contains(member))
        throw BuildError(file, where + " names an unknown permission \"" + member + "\"");
      continue;
    }
    const auto other = catalogue.find(std::string_view(member).substr(0, colon));
    const auto name = member.substr(colon + 1);
    // Only sets can be named across entries; another entry's single permission is reported as an
    // unknown set.
    const bool known = other != catalogue.end() &&
                       (name == "default" ? other->second.default_set.has_value()
                                          : other->second.sets.contains(name));
    if (!known) throw BuildError(file, where + " names an unknown set \"" + member + "\"");
  }
}

}  // namespace

std::string allow_identifier(std::string_view command) { return "allow-" + with_dashes(command); }
std::string deny_identifier(std::string_view command) { return "deny-" + with_dashes(command); }

casement::Catalogue read_catalogue(const fs::path& dir, Inputs& inputs) {
  std::error_code error;
  // The error_code overload returns false for a missing or unreadable path instead of throwing, so
  // that case is reported as a BuildError too.
  if (!fs::is_directory(dir, error)) throw BuildError(dir, "is not a folder of permission documents");
  inputs.note(dir);
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(dir))
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  // Directory iteration has no specified order. Sorting makes each run blame the same file when
  // two share a key.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw BuildError(dir, "holds no permission documents");

  casement::Catalogue catalogue;
  std::map<std::string, fs::path> sources;
  for (const auto& file : files) {
    auto loaded = read_entry(inputs.read_json(file), file, dir, inputs);
    // Checked explicitly because emplace would silently keep the first entry and drop the second.
    if (auto seen = sources.find(loaded.key); seen != sources.end())
      throw BuildError(file, "key \"" + loaded.key + "\" is already the key of " +
                                 seen->second.filename().string());
    // Must come before the next line, which moves the key away.
    sources.emplace(loaded.key, file);
    catalogue.emplace(std::move(loaded.key), std::move(loaded.entry));
  }
  for (const auto& [key, entry] : catalogue) {
    if (entry.default_set) check_members(catalogue, key, *entry.default_set, sources.at(key));
    for (const auto& [name, set] : entry.sets) check_members(catalogue, key, set, sources.at(key));
  }
  return catalogue;
}

}  // namespace contextgen
