/*
 * Turns text such as "Ctrl+Shift+K" into an accelerator or a message saying what is wrong.
 * parse_accelerator cuts the text at each `+`: a part followed by one must be a modifier, which
 * add_modifier records, and the last part must be a key, which key_named looks up. Both compare in
 * lower case, so the case of the input does not matter.
 */
#include "menu/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace casement {
namespace {

// std::tolower is undefined for negative values other than EOF, so the lambda takes unsigned char
// to carry bytes above 127.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

using backend::AcceleratorKey;

// Other spellings pages use for the same keys.
constexpr std::array<std::pair<std::string_view, AcceleratorKey>, 8> key_aliases{{
    {"return", AcceleratorKey::enter}, {"esc", AcceleratorKey::escape},
    {"del", AcceleratorKey::del}, {"arrowup", AcceleratorKey::up},
    {"arrowdown", AcceleratorKey::down}, {"arrowleft", AcceleratorKey::left},
    {"arrowright", AcceleratorKey::right}, {"=", AcceleratorKey::equal}}};

std::optional<AcceleratorKey> key_named(std::string_view part) {
  const std::string low = lower(part);
  // "F1".."F24", also written with leading zeros.
  if (low.size() >= 2 && low.size() <= 3 && low[0] == 'f' &&
      std::all_of(low.begin() + 1, low.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // One or two digits get here, so std::stoi cannot fail. "f05" gives 5 and so f1 + 4, which
    // needs the enum's F keys to be consecutive.
    const int n = std::stoi(low.substr(1));
    if (n >= 1 && n <= 24)
      return static_cast<AcceleratorKey>(static_cast<int>(AcceleratorKey::f1) + n - 1);
    return std::nullopt;
  }
  // The index is cast to the key, so accelerator_key_names must stay in the enum's order.
  for (std::size_t i = 0; i < backend::accelerator_key_names.size(); ++i)
    if (lower(backend::accelerator_key_names[i]) == low) return static_cast<AcceleratorKey>(i);
  for (const auto& [alias, key] : key_aliases)
    if (alias == low) return key;
  return std::nullopt;
}

// Sets the modifier `part` names; false when it names none.
bool add_modifier(backend::Accelerator& accelerator, std::string_view part) {
  const std::string low = lower(part);
  if (low == "ctrl" || low == "control" || low == "cmdorctrl" || low == "commandorcontrol")
    accelerator.control = true;
  else if (low == "shift") accelerator.shift = true;
  else if (low == "alt" || low == "option") accelerator.alt = true;
  else if (low == "cmd" || low == "command" || low == "super" || low == "meta") accelerator.super = true;
  else return false;
  return true;
}

}  // namespace

std::variant<backend::Accelerator, std::string> parse_accelerator(std::string_view text) {
  const std::string quoted = "invalid accelerator `" + std::string(text) + "`: ";
  backend::Accelerator accelerator;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    const std::string_view part =
        text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    if (plus == std::string_view::npos) {
      if (part.empty()) return quoted + "it names no key";
      const auto key = key_named(part);
      if (!key) return quoted + "unknown key `" + std::string(part) + "`";
      accelerator.key = *key;
      return accelerator;
    }
    // "Ctrl++" fails here, its second part being empty with a `+` after it; "Ctrl+" fails above,
    // as its last part is empty.
    if (!add_modifier(accelerator, part)) {
      if (part.empty()) return quoted + "an empty part between `+`";
      return quoted + "`" + std::string(part) + "` is not a modifier";
    }
    start = plus + 1;
  }
}

}  // namespace casement
