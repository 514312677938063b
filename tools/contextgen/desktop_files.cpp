#include "desktop_files.hpp"

#include "build_error.hpp"
#include "write_file.hpp"
#include "xml_escape.hpp"

#include <casement/semver.hpp>

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <span>
#include <string_view>

namespace fs = std::filesystem;

namespace contextgen {
namespace {

struct Placeholder {
  std::string_view name;   // as written between the @s of a template
  std::string_view field;  // where the record holds it, for error messages
  std::string value;
};

using Escape = std::string (*)(std::string_view);

// String values of a desktop entry: its escapes, and \s for a space at either end, where a
// reader would trim it.
std::string desktop_escape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == ' ' && (i == 0 || i + 1 == text.size())) out += "\\s";
    else out += c;
  }
  return out;
}

bool is_placeholder_name(std::string_view name) {
  return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '_';
         });
}

// Replaces each @name@ with its escaped value in one pass, so a value is never read as template.
// An @ that does not open a name (an address, say) stays as written.
std::string substitute(const std::string& text, const fs::path& template_file,
                       const std::vector<Placeholder>& values, Escape escape) {
  std::string out;
  size_t i = 0;
  while (true) {
    const size_t at = text.find('@', i);
    const size_t end = at == std::string::npos ? at : text.find('@', at + 1);
    if (end == std::string::npos) return out + text.substr(i);
    const std::string_view name = std::string_view(text).substr(at + 1, end - at - 1);
    out.append(text, i, at - i);
    if (!is_placeholder_name(name)) {
      out += '@';
      i = at + 1;
      continue;
    }
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&](const Placeholder& p) { return p.name == name; });
    if (value == values.end()) {
      std::string known;
      for (const auto& p : values) known += (known.empty() ? "@" : ", @") + std::string(p.name) + "@";
      const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
      throw BuildError(template_file, "line " + std::to_string(line) + ": @" + std::string(name) +
                                          "@ is not a value of the record (known: " + known + ")");
    }
    out += escape(value->value);
    i = end + 1;
  }
}

// A file id of the desktop (two or more dot-separated elements of [A-Za-z0-9_-], none starting
// with a digit), which AppStream takes as a reverse-DNS id; it names files, so it can hold no
// path separator and no "..".
void check_identifier(const std::string& id, const fs::path& config_file) {
  const auto fail = [&](const std::string& why) {
    throw BuildError(config_file, "identifier \"" + id + "\" cannot name the desktop files: " + why);
  };
  if (id.size() > 255) fail("it is longer than 255 characters");
  size_t elements = 0;
  size_t start = 0;
  while (start <= id.size()) {
    const size_t dot = std::min(id.find('.', start), id.size());
    const std::string_view element = std::string_view(id).substr(start, dot - start);
    if (element.empty()) fail("it has an empty element");
    if (std::isdigit(static_cast<unsigned char>(element[0])))
      fail("an element starts with a digit");
    for (const unsigned char c : element)
      if (!std::isalnum(c) && c != '_' && c != '-')
        fail("it may hold only letters, digits, '_', '-' and '.'");
    ++elements;
    start = dot + 1;
  }
  if (elements < 2) fail("it needs two or more elements separated by '.'");
}

// Exec= names the program without quoting, so the name must need none.
void check_binary_name(const std::string& name, std::string_view field, const fs::path& config_file) {
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     std::all_of(name.begin(), name.end(), [](unsigned char c) {
                       return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
                     });
  if (!plain)
    throw BuildError(config_file, std::string(field) + " \"" + name +
                                      "\" cannot be the desktop entry's Exec: it may hold only "
                                      "letters, digits and . _ + -");
}

// Both files take new lines, tabs and carriage returns as escapes; no other control character.
void check_text(const Placeholder& p, const fs::path& config_file) {
  for (const unsigned char c : p.value)
    if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F)
      throw BuildError(config_file, std::string(p.field) + " holds a control character");
}

std::vector<Placeholder> placeholders(const ConfigDocument& document, const fs::path& config_file) {
  const auto& config = document.config;
  const auto package = package_info(document);
  // The record's mainBinaryName, when set, names the executable in place of the package.
  const std::string_view binary_field = config.main_binary_name ? "mainBinaryName" : "package.name";
  std::vector<Placeholder> values = {
      {"identifier", "identifier", config.identifier},
      {"productName", config.product_name ? "productName" : "package.name", package.name},
      {"version", "version", casement::semver_text(package.version)},
      {"description", "package.description", document.package_description},
      {"mainBinaryName", binary_field, config.main_binary_name.value_or(document.package_name)},
  };
  check_identifier(config.identifier, config_file);
  check_binary_name(values.back().value, binary_field, config_file);
  for (const auto& p : values) check_text(p, config_file);
  return values;
}

constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= png_signature.size() &&
         std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}

// Decodes the whole image, so a damaged PNG fails here and not in the desktop's icon loader.
std::uint32_t square_png_size(std::span<const std::uint8_t> bytes, const fs::path& file,
                              const std::string& where) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw BuildError(file, where + "not a readable PNG: " + image.message);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    throw BuildError(file, where + "cannot decode PNG: " + image.message);
  }
  if (image.width != image.height)
    throw BuildError(file, where + "a desktop icon must be square, not " +
                               std::to_string(image.width) + "x" + std::to_string(image.height));
  return image.width;
}

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, size_t at, size_t length) {
  std::uint32_t value = 0;
  for (size_t i = length; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

// The PNG entries of an .ico file, in directory order. Entries in the older bitmap form are
// skipped: the theme wants PNG files, and the record's icons carry every size as PNG as well.
std::vector<HicolorIcon> ico_entries(std::span<const std::uint8_t> file, const fs::path& path) {
  if (file.size() < 6 || little_endian(file, 0, 2) != 0 || little_endian(file, 2, 2) != 1)
    throw BuildError(path, "not an icon file");
  const size_t count = little_endian(file, 4, 2);
  if (file.size() < 6 + 16 * count) throw BuildError(path, "its directory is cut short");
  std::vector<HicolorIcon> out;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const std::uint32_t width = file[entry] == 0 ? 256 : file[entry];  // 0 stands for 256
    const std::uint32_t height = file[entry + 1] == 0 ? 256 : file[entry + 1];
    const std::uint64_t length = little_endian(file, entry + 8, 4);
    const std::uint64_t offset = little_endian(file, entry + 12, 4);
    const std::string where = "entry " + std::to_string(i) + " (" + std::to_string(width) + "x" +
                              std::to_string(height) + "): ";
    if (offset + length > file.size()) throw BuildError(path, where + "lies outside the file");
    const auto image = file.subspan(offset, length);
    if (!is_png(image)) continue;
    const auto size = square_png_size(image, path, where);
    if (size != width || size != height)
      throw BuildError(path, where + "holds a " + std::to_string(size) + "x" +
                                 std::to_string(size) + " PNG");
    out.push_back({size, std::vector<std::uint8_t>(image.begin(), image.end())});
  }
  return out;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// One icon per size, the first the record names of each; .icns files are for another system.
std::vector<HicolorIcon> hicolor_icons(const ConfigDocument& document, const fs::path& config_file,
                                       Inputs& inputs) {
  std::map<std::uint32_t, std::vector<std::uint8_t>> by_size;
  const fs::path base = config_file.parent_path();
  for (const auto& name : document.config.packaging.icons) {
    const auto kind = lower(fs::path(name).extension().string());
    if (kind == ".icns") continue;
    if (kind != ".png" && kind != ".ico")
      throw BuildError(config_file, "packaging.icons names \"" + name +
                                        "\", which is neither a .png, an .ico nor an .icns file");
    const fs::path file = base / name;
    auto bytes = inputs.read_bytes(file);
    if (kind == ".ico") {
      for (auto& icon : ico_entries(bytes, file)) by_size.try_emplace(icon.size, std::move(icon.png));
    } else {
      const auto size = square_png_size(bytes, file, "");
      by_size.try_emplace(size, std::move(bytes));
    }
  }
  if (by_size.empty())
    throw BuildError(config_file, "packaging.icons holds no PNG image for the desktop's icon");
  std::vector<HicolorIcon> out;
  for (auto& [size, png] : by_size) out.push_back({size, std::move(png)});
  return out;
}

std::string_view text_of(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

DesktopFiles desktop_files(const ConfigDocument& document, const fs::path& config_file,
                           const fs::path& templates, Inputs& inputs) {
  const auto values = placeholders(document, config_file);
  const fs::path entry = templates / "desktop-entry.in";
  const fs::path metainfo = templates / "metainfo.xml.in";
  return {document.config.identifier,
          substitute(inputs.read_text(entry), entry, values, desktop_escape),
          substitute(inputs.read_text(metainfo), metainfo, values, xml_escape),
          hicolor_icons(document, config_file, inputs)};
}

void write_desktop_files(const fs::path& outdir, const DesktopFiles& files) {
  const fs::path share = outdir / "share";
  const fs::path fresh = outdir / "share.new";
  fs::remove_all(fresh);
  const auto put = [&](const fs::path& relative, std::string_view bytes) {
    fs::create_directories((fresh / relative).parent_path());
    write_atomically(fresh / relative, bytes);
  };
  put(fs::path("applications") / (files.identifier + ".desktop"), files.desktop_entry);
  put(fs::path("metainfo") / (files.identifier + ".metainfo.xml"), files.metainfo);
  for (const auto& icon : files.icons) {
    const auto size = std::to_string(icon.size);
    put(fs::path("icons/hicolor") / (size + "x" + size) / "apps" / (files.identifier + ".png"),
        text_of(icon.png));
  }
  // The new tree takes the old one's place whole: files of an earlier run cannot survive in it,
  // and a run that fails leaves either the old tree or none, never part of a new one.
  fs::remove_all(share);
  fs::rename(fresh, share);
}

}  // namespace contextgen
