/*
 * Translates a key combination into what Windows needs to bind it and to show it. Both directions
 * consult one table of named keys: virtual_key falls back on it after characters and function
 * keys, while accelerator_text looks there first and otherwise uses the portable key name.
 * accelerator_row builds on virtual_key and adds the modifier flags.
 */
#include "menu_keys.hpp"

#include "utf8.hpp"

#include <array>

namespace casement::win32 {
namespace {

using backend::AcceleratorKey;

struct NamedKey {
  AcceleratorKey key;
  WORD virtual_key;
  std::wstring_view shown;
};

// The punctuation keys are the US layout's; Windows names them by position (VK_OEM_*), so on
// other layouts the same physical key is meant.
constexpr std::array<NamedKey, 27> named_keys{{
    {AcceleratorKey::enter, VK_RETURN, L"Enter"},      {AcceleratorKey::tab, VK_TAB, L"Tab"},
    {AcceleratorKey::space, VK_SPACE, L"Space"},       {AcceleratorKey::escape, VK_ESCAPE, L"Esc"},
    {AcceleratorKey::backspace, VK_BACK, L"Backspace"}, {AcceleratorKey::del, VK_DELETE, L"Del"},
    {AcceleratorKey::insert, VK_INSERT, L"Ins"},       {AcceleratorKey::home, VK_HOME, L"Home"},
    {AcceleratorKey::end, VK_END, L"End"},             {AcceleratorKey::page_up, VK_PRIOR, L"PgUp"},
    {AcceleratorKey::page_down, VK_NEXT, L"PgDn"},     {AcceleratorKey::up, VK_UP, L"Up"},
    {AcceleratorKey::down, VK_DOWN, L"Down"},          {AcceleratorKey::left, VK_LEFT, L"Left"},
    {AcceleratorKey::right, VK_RIGHT, L"Right"},       {AcceleratorKey::plus, VK_OEM_PLUS, L"+"},
    {AcceleratorKey::minus, VK_OEM_MINUS, L"-"},       {AcceleratorKey::comma, VK_OEM_COMMA, L","},
    {AcceleratorKey::period, VK_OEM_PERIOD, L"."},     {AcceleratorKey::slash, VK_OEM_2, L"/"},
    {AcceleratorKey::semicolon, VK_OEM_1, L";"},       {AcceleratorKey::quote, VK_OEM_7, L"'"},
    {AcceleratorKey::backquote, VK_OEM_3, L"`"},       {AcceleratorKey::backslash, VK_OEM_5, L"\\"},
    {AcceleratorKey::bracket_left, VK_OEM_4, L"["},    {AcceleratorKey::bracket_right, VK_OEM_6, L"]"},
    // The US layout's "=" is the "+" key unshifted.
    {AcceleratorKey::equal, VK_OEM_PLUS, L"="},
}};

// Searches by key, not by virtual key, since plus and equal share VK_OEM_PLUS and each needs its
// own text. The result points into the constant table, so it stays valid; null means the key has
// no row.
const NamedKey* named(AcceleratorKey key) {
  for (const auto& row : named_keys)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace

std::optional<WORD> virtual_key(AcceleratorKey key) {
  // Letters and digits are their own virtual keys.
  if (const auto character = backend::key_character(key)) return static_cast<WORD>(*character);
  // Zero means the key is not a function key. The virtual keys are consecutive, so number 5 gives
  // VK_F1 + 4, which is VK_F5.
  if (const int number = backend::function_key_number(key))
    return static_cast<WORD>(VK_F1 + number - 1);
  if (const NamedKey* row = named(key)) return row->virtual_key;
  return std::nullopt;
}

// The modifiers come in a fixed order, whatever the combination: control, shift and the plus key
// give "Ctrl+Shift++".
std::wstring accelerator_text(const backend::Accelerator& accelerator) {
  std::wstring text;
  if (accelerator.control) text += L"Ctrl+";
  if (accelerator.shift) text += L"Shift+";
  if (accelerator.alt) text += L"Alt+";
  if (accelerator.super) text += L"Win+";
  if (const NamedKey* row = named(accelerator.key)) return text + std::wstring(row->shown);
  return text + wide(backend::key_name(accelerator.key));
}

std::optional<ACCEL> accelerator_row(const backend::Accelerator& accelerator, WORD command) {
  const auto key = virtual_key(accelerator.key);
  if (!key || accelerator.super) return std::nullopt;
  // FVIRTKEY makes Windows read the key field as a virtual key; without it the field would be
  // taken as a character code. The other flags come from the modifiers alone, so plus does not
  // imply shift.
  BYTE flags = FVIRTKEY;
  if (accelerator.control) flags |= FCONTROL;
  if (accelerator.shift) flags |= FSHIFT;
  if (accelerator.alt) flags |= FALT;
  return ACCEL{flags, *key, command};
}

}  // namespace casement::win32
