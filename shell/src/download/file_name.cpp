#include "assets/percent_decode.hpp"
#include "text/utf8_cut.hpp"

#include "download/download.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace casement::download {
namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (the text is valid UTF-8).
std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

char32_t code_point(std::string_view bytes) {
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  char32_t value = static_cast<unsigned char>(bytes[0]) & (0x7f >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i)
    value = (value << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3f);
  return value;
}

// Control characters, and the invisible ones that reorder or hide what a name shows
// ("\u202Etxt.exe" reads as "exe.txt").
bool unprintable(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || (c >= 0x200b && c <= 0x200f) ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2060 && c <= 0x2069) || c == 0xfeff;
}

bool forbidden_on_windows(char32_t c) {
  return c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

bool blank_or_dot(char c) { return c == ' ' || c == '.'; }

std::string trimmed(std::string name) {
  const auto first = std::find_if_not(name.begin(), name.end(), blank_or_dot);
  name.erase(name.begin(), first);
  while (!name.empty() && blank_or_dot(name.back())) name.pop_back();
  return name;
}

// Cut at a character boundary, keeping a short extension whole.
std::string shortened(std::string name) {
  if (name.size() <= max_name_bytes) return name;
  constexpr std::size_t longest_extension = 16;
  const auto dot = name.rfind('.');
  const std::string extension =
      dot != std::string::npos && dot > 0 && name.size() - dot <= longest_extension
          ? name.substr(dot)
          : std::string();
  const std::size_t cut = character_start_before(name, max_name_bytes - extension.size());
  return trimmed(name.substr(0, cut) + extension);
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, with any extension.
bool device_name(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(plain.begin(), plain.end(), stem) != plain.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string suggested_name(std::string_view sent) {
  const std::string text = valid_utf8(sent);
  std::string name;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view bytes =
        std::string_view(text).substr(at, sequence_length(static_cast<unsigned char>(text[at])));
    at += bytes.size();
    const char32_t c = code_point(bytes);
    if (c == '/' || c == '\\') name.clear();  // only the last path segment names the file
    else if (forbidden_on_windows(c)) name += '_';
    else if (!unprintable(c)) name.append(bytes);
  }
  name = trimmed(std::move(name));
  if (device_name(name)) name.insert(0, "_");
  name = shortened(std::move(name));
  return name.empty() ? std::string(fallback_name) : name;
}

}  // namespace casement::download
