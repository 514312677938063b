/*
 * Translates the core's accelerator keys to GDK key values. menu_key_value tries three sources in
 * turn: the key's character, its function key number, and the table of named keys. The first that
 * knows the key decides, and 0 means that none did.
 */
#include "menu_keys.hpp"

#include <array>
#include <utility>

namespace casement::gtk {
namespace {

using backend::AcceleratorKey;

// The size must match the rows: spare places would be filled with pairs whose GDK value is 0,
// which reads as no key.
constexpr std::array<std::pair<AcceleratorKey, guint>, 27> named_keys{{
    {AcceleratorKey::enter, GDK_KEY_Return},        {AcceleratorKey::tab, GDK_KEY_Tab},
    {AcceleratorKey::space, GDK_KEY_space},         {AcceleratorKey::escape, GDK_KEY_Escape},
    {AcceleratorKey::backspace, GDK_KEY_BackSpace}, {AcceleratorKey::del, GDK_KEY_Delete},
    {AcceleratorKey::insert, GDK_KEY_Insert},       {AcceleratorKey::home, GDK_KEY_Home},
    {AcceleratorKey::end, GDK_KEY_End},             {AcceleratorKey::page_up, GDK_KEY_Page_Up},
    {AcceleratorKey::page_down, GDK_KEY_Page_Down}, {AcceleratorKey::up, GDK_KEY_Up},
    {AcceleratorKey::down, GDK_KEY_Down},           {AcceleratorKey::left, GDK_KEY_Left},
    {AcceleratorKey::right, GDK_KEY_Right},         {AcceleratorKey::plus, GDK_KEY_plus},
    {AcceleratorKey::minus, GDK_KEY_minus},         {AcceleratorKey::comma, GDK_KEY_comma},
    {AcceleratorKey::period, GDK_KEY_period},       {AcceleratorKey::slash, GDK_KEY_slash},
    {AcceleratorKey::semicolon, GDK_KEY_semicolon}, {AcceleratorKey::quote, GDK_KEY_apostrophe},
    {AcceleratorKey::backquote, GDK_KEY_grave},     {AcceleratorKey::backslash, GDK_KEY_backslash},
    {AcceleratorKey::bracket_left, GDK_KEY_bracketleft},
    {AcceleratorKey::bracket_right, GDK_KEY_bracketright},
    {AcceleratorKey::equal, GDK_KEY_equal},
}};

}  // namespace

guint menu_key_value(AcceleratorKey key) {
  // Letters bind as GDK's lower-case keys; the shift state is the combination's own.
  if (const auto character = backend::key_character(key))
    return gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(*character)));
  // GDK numbers its function keys in sequence, so 5 gives GDK_KEY_F1 + 5 - 1, which is GDK_KEY_F5.
  // A number of 0 means the key is not a function key.
  if (const int number = backend::function_key_number(key))
    return GDK_KEY_F1 + static_cast<guint>(number) - 1;
  for (const auto& [named, value] : named_keys)
    if (named == key) return value;
  // add_accelerator takes 0 as a sign to leave the item without a combination.
  return 0;
}

}  // namespace casement::gtk
