#include "menu_keys.hpp"

#include <array>
#include <utility>

namespace casement::gtk {
namespace {

constexpr std::array<std::pair<std::string_view, guint>, 27> named_keys{{
    {"Enter", GDK_KEY_Return},       {"Tab", GDK_KEY_Tab},
    {"Space", GDK_KEY_space},        {"Escape", GDK_KEY_Escape},
    {"Backspace", GDK_KEY_BackSpace}, {"Delete", GDK_KEY_Delete},
    {"Insert", GDK_KEY_Insert},      {"Home", GDK_KEY_Home},
    {"End", GDK_KEY_End},            {"PageUp", GDK_KEY_Page_Up},
    {"PageDown", GDK_KEY_Page_Down}, {"Up", GDK_KEY_Up},
    {"Down", GDK_KEY_Down},          {"Left", GDK_KEY_Left},
    {"Right", GDK_KEY_Right},        {"Plus", GDK_KEY_plus},
    {"Minus", GDK_KEY_minus},        {"Comma", GDK_KEY_comma},
    {"Period", GDK_KEY_period},      {"Slash", GDK_KEY_slash},
    {"Semicolon", GDK_KEY_semicolon}, {"Quote", GDK_KEY_apostrophe},
    {"Backquote", GDK_KEY_grave},    {"Backslash", GDK_KEY_backslash},
    {"BracketLeft", GDK_KEY_bracketleft}, {"BracketRight", GDK_KEY_bracketright},
    {"Equal", GDK_KEY_equal},
}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 1..24 for "F1".."F24"; 0 otherwise.
guint function_key_number(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] == '0') return 0;
  guint number = 0;
  for (char c : key.substr(1)) {
    if (!is_digit(c)) return 0;
    number = number * 10 + static_cast<guint>(c - '0');
  }
  return number <= 24 ? number : 0;
}

}  // namespace

guint menu_key_value(std::string_view key) {
  // Letters bind as GDK's lower-case keys; the shift state is the combination's own.
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || is_digit(key[0])))
    return gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(key[0])));
  if (const guint number = function_key_number(key)) return GDK_KEY_F1 + number - 1;
  for (const auto& [name, value] : named_keys)
    if (name == key) return value;
  return 0;
}

}  // namespace casement::gtk
