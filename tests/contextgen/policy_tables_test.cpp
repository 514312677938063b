// The policy a generated context builds from contextgen's constant tables, against the policy
// contextgen resolved from the same documents: every catalogue entry, grant, denial and scope must
// come back whole. Once over the application's own capability, once over a fixture with remote
// pages, web views and denials.
#include "capability_doc.hpp"
#include "catalogue_doc.hpp"

#include <casement/context.hpp>
#include <casement/policy.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace every_window_field {
casement::AppContext generate_context();
}
namespace policy_tables_fixture {
casement::AppContext generate_context();
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path source_dir = VINTREL_SOURCE_DIR;

template <class T>
json optional(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json patterns(const std::vector<casement::Glob>& globs) {
  json out = json::array();
  for (const auto& g : globs) out.push_back(g.pattern());
  return out;
}

json set(const casement::PermissionSet& s) { return {s.identifier, s.description, s.members}; }

json catalogue(const casement::Catalogue& catalogue) {
  json out = json::object();
  for (const auto& [key, entry] : catalogue) {
    json permissions = json::object();
    for (const auto& [id, p] : entry.permissions)
      permissions[id] = {p.identifier, optional(p.description), p.allow, p.deny,
                         optional(p.scope_allow), optional(p.scope_deny), optional(p.platforms),
                         optional(p.version)};
    json sets = json::object();
    for (const auto& [id, s] : entry.sets) sets[id] = set(s);
    out[key] = {entry.default_set ? set(*entry.default_set) : json(nullptr), permissions, sets,
                optional(entry.scope_schema)};
  }
  return out;
}

json table(const casement::GrantTable& table) {
  json out = json::object();
  for (const auto& [name, entries] : table)
    for (const auto& e : entries)
      out[name].push_back({e.remote_url ? json(e.remote_url->pattern()) : json(nullptr),
                           patterns(e.windows), patterns(e.webviews), optional(e.scope)});
  return out;
}

json scopes(const auto& scopes) {
  json out = json::array();
  for (const auto& [key, scope] : scopes) out.push_back({key, scope.allow, scope.deny});
  return out;
}

void expect_same(const casement::Policy& got, const casement::Policy& want) {
  EXPECT_EQ(catalogue(got.catalogue), catalogue(want.catalogue));
  EXPECT_EQ(table(got.grants), table(want.grants));
  EXPECT_EQ(table(got.denials), table(want.denials));
  EXPECT_EQ(scopes(got.command_scopes), scopes(want.command_scopes));
  EXPECT_EQ(scopes(got.plugin_scopes), scopes(want.plugin_scopes));
}

casement::Policy resolved(const fs::path& capabilities) {
  contextgen::Inputs inputs;
  return contextgen::resolve_policy(
      capabilities, contextgen::read_catalogue(source_dir / "shell/permissions", inputs), inputs);
}

TEST(PolicyTables, TheApplicationsPolicyComesBackWhole) {
  const auto want = resolved(source_dir / "host/capabilities");
  // What the comparison stands on: the catalogue, a grant table and a group scope to lose.
  ASSERT_EQ(want.catalogue.size(), 11u);
  ASSERT_GT(want.grants.size(), 80u);
  ASSERT_EQ(want.plugin_scopes.size(), 1u);
  expect_same(every_window_field::generate_context().policy, want);
}

TEST(PolicyTables, RemotePagesWebViewsAndDenialsComeBackWhole) {
  const auto want =
      resolved(source_dir / "tests/contextgen/fixtures/policy_tables/capabilities");
  ASSERT_EQ(want.denials.size(), 2u);
  const auto& remote = want.grants.at("plugin:opener|open_url");
  ASSERT_EQ(remote.size(), 3u);  // local pages of main, then each remote URL pattern
  expect_same(policy_tables_fixture::generate_context().policy, want);
}

}  // namespace
