// The GTK menus' key values: every key name the core accepts binds, each to its own key.
#include "gtk/menu_keys.hpp"

#include "backend/backend.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using casement::gtk::menu_key_value;

TEST(GtkMenuKeys, EveryKeyNameTheCoreAcceptsHasAValueOfItsOwn) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
  for (int n = 1; n <= 24; ++n) names.push_back("F" + std::to_string(n));
  names.insert(names.end(), casement::backend::named_keys.begin(), casement::backend::named_keys.end());
  std::set<guint> seen;
  for (const auto& name : names) {
    const guint value = menu_key_value(name);
    EXPECT_NE(value, 0u) << name;
    EXPECT_TRUE(seen.insert(value).second) << name << " shares its key value with another name";
  }
  const std::pair<const char*, guint> exact[] = {
      {"A", GDK_KEY_a},         {"7", GDK_KEY_7},          {"F1", GDK_KEY_F1},
      {"F24", GDK_KEY_F24},     {"PageDown", GDK_KEY_Page_Down}, {"Quote", GDK_KEY_apostrophe},
      {"Equal", GDK_KEY_equal}, {"Plus", GDK_KEY_plus},
  };
  for (const auto& [name, value] : exact) EXPECT_EQ(menu_key_value(name), value) << name;
  for (const char* name : {"", "a", "F0", "F25", "F01", "Hyper", "enter", "AB"})
    EXPECT_EQ(menu_key_value(name), 0u) << name;
}

}  // namespace
