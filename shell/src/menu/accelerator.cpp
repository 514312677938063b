#include "menu/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace casement {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Other spellings pages use for the same keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> key_aliases{{
    {"return", "Enter"}, {"esc", "Escape"}, {"del", "Delete"}, {"arrowup", "Up"},
    {"arrowdown", "Down"}, {"arrowleft", "Left"}, {"arrowright", "Right"}, {"=", "Equal"}}};

std::optional<std::string> key_name(std::string_view part) {
  const std::string low = lower(part);
  if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0])))
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(part[0]))));
  if (low.size() >= 2 && low.size() <= 3 && low[0] == 'f' &&
      std::all_of(low.begin() + 1, low.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int n = std::stoi(low.substr(1));
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    return std::nullopt;
  }
  for (std::string_view name : backend::named_keys)
    if (lower(name) == low) return std::string(name);
  for (const auto& [alias, name] : key_aliases)
    if (alias == low) return std::string(name);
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
      auto key = key_name(part);
      if (!key) return quoted + "unknown key `" + std::string(part) + "`";
      accelerator.key = std::move(*key);
      return accelerator;
    }
    if (!add_modifier(accelerator, part)) {
      if (part.empty()) return quoted + "an empty part between `+`";
      return quoted + "`" + std::string(part) + "` is not a modifier";
    }
    start = plus + 1;
  }
}

}  // namespace casement
