#include "menu_keys.hpp"

#include "utf8.hpp"

#include <array>

namespace casement::win32 {
namespace {

struct NamedKey {
  std::string_view name;
  WORD key;
  std::wstring_view shown;
};

// The punctuation keys are the US layout's; Windows names them by position (VK_OEM_*), so on
// other layouts the same physical key is meant.
constexpr std::array<NamedKey, 27> named_keys{{
    {"Enter", VK_RETURN, L"Enter"},      {"Tab", VK_TAB, L"Tab"},
    {"Space", VK_SPACE, L"Space"},       {"Escape", VK_ESCAPE, L"Esc"},
    {"Backspace", VK_BACK, L"Backspace"}, {"Delete", VK_DELETE, L"Del"},
    {"Insert", VK_INSERT, L"Ins"},       {"Home", VK_HOME, L"Home"},
    {"End", VK_END, L"End"},             {"PageUp", VK_PRIOR, L"PgUp"},
    {"PageDown", VK_NEXT, L"PgDn"},      {"Up", VK_UP, L"Up"},
    {"Down", VK_DOWN, L"Down"},          {"Left", VK_LEFT, L"Left"},
    {"Right", VK_RIGHT, L"Right"},       {"Plus", VK_OEM_PLUS, L"+"},
    {"Minus", VK_OEM_MINUS, L"-"},       {"Comma", VK_OEM_COMMA, L","},
    {"Period", VK_OEM_PERIOD, L"."},     {"Slash", VK_OEM_2, L"/"},
    {"Semicolon", VK_OEM_1, L";"},       {"Quote", VK_OEM_7, L"'"},
    {"Backquote", VK_OEM_3, L"`"},       {"Backslash", VK_OEM_5, L"\\"},
    {"BracketLeft", VK_OEM_4, L"["},     {"BracketRight", VK_OEM_6, L"]"},
    // The US layout's "=" is the "+" key unshifted.
    {"Equal", VK_OEM_PLUS, L"="},
}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 1..24 for "F1".."F24"; 0 otherwise.
int function_key_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
  int number = 0;
  for (char c : name.substr(1)) {
    if (!is_digit(c)) return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 24 && name[1] != '0' ? number : 0;
}

const NamedKey* named(std::string_view name) {
  for (const auto& key : named_keys)
    if (key.name == name) return &key;
  return nullptr;
}

}  // namespace

std::optional<WORD> virtual_key(std::string_view name) {
  // Letters and digits are their own virtual keys.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || is_digit(name[0])))
    return static_cast<WORD>(name[0]);
  if (const int number = function_key_number(name)) return static_cast<WORD>(VK_F1 + number - 1);
  if (const NamedKey* key = named(name)) return key->key;
  return std::nullopt;
}

std::wstring accelerator_text(const backend::Accelerator& accelerator) {
  std::wstring text;
  if (accelerator.control) text += L"Ctrl+";
  if (accelerator.shift) text += L"Shift+";
  if (accelerator.alt) text += L"Alt+";
  if (accelerator.super) text += L"Win+";
  if (const NamedKey* key = named(accelerator.key)) return text + std::wstring(key->shown);
  return text + wide(accelerator.key);
}

std::optional<ACCEL> accelerator_row(const backend::Accelerator& accelerator, WORD command) {
  const auto key = virtual_key(accelerator.key);
  if (!key || accelerator.super) return std::nullopt;
  BYTE flags = FVIRTKEY;
  if (accelerator.control) flags |= FCONTROL;
  if (accelerator.shift) flags |= FSHIFT;
  if (accelerator.alt) flags |= FALT;
  return ACCEL{flags, *key, command};
}

}  // namespace casement::win32
