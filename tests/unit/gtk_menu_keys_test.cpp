// The GTK menus' key values: every key the core accepts binds, each to its own key.
#include "gtk/menu_keys.hpp"

#include "backend/backend.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using casement::backend::AcceleratorKey;
using casement::gtk::menu_key_value;

// Casts each index of the core's key name table to a key and checks that its GDK value is nonzero
// and not used before, then compares a few keys with their exact values. The cast relies on the
// enumerators counting from 0 in the table's order.
TEST(GtkMenuKeys, EveryKeyTheCoreAcceptsHasAValueOfItsOwn) {
  std::set<guint> seen;
  for (std::size_t i = 0; i < casement::backend::accelerator_key_names.size(); ++i) {
    const auto key = static_cast<AcceleratorKey>(i);
    const std::string_view name = casement::backend::key_name(key);
    const guint value = menu_key_value(key);
    EXPECT_NE(value, 0u) << name;
    EXPECT_TRUE(seen.insert(value).second) << name << " shares its key value with another key";
  }
  // Distinct values alone would not reveal two keys swapped with each other, so these pairs fix
  // some of them by value.
  const std::pair<AcceleratorKey, guint> exact[] = {
      {AcceleratorKey::a, GDK_KEY_a},         {AcceleratorKey::digit_7, GDK_KEY_7},
      {AcceleratorKey::f1, GDK_KEY_F1},       {AcceleratorKey::f24, GDK_KEY_F24},
      {AcceleratorKey::page_down, GDK_KEY_Page_Down}, {AcceleratorKey::quote, GDK_KEY_apostrophe},
      {AcceleratorKey::equal, GDK_KEY_equal}, {AcceleratorKey::plus, GDK_KEY_plus},
  };
  for (const auto& [key, value] : exact)
    EXPECT_EQ(menu_key_value(key), value) << casement::backend::key_name(key);
}

}  // namespace
