// The "image" group: images a page makes from RGBA pixels, from encoded bytes or from a file,
// kept in the resource table (menus and tray icons take them by id), and read back.
#include "groups/command_table.hpp"
#include "groups/image_group.hpp"
#include "image/image_limits.hpp"
#include "image/image_resource.hpp"

#include <casement/arguments.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace casement {
namespace {

using nlohmann::json;

// The member `key` when it is a sequence; otherwise the failure is recorded.
const json* sequence(Arguments& args, std::string_view key) {
  const json* found = args.member(key);
  if (found && !found->is_array()) {
    args.fail(key, "invalid type: " + describe(*found) + ", expected a sequence of bytes");
    return nullptr;
  }
  return found;
}

// The sequence's items as bytes (whole numbers from 0 to 255).
std::optional<std::vector<std::uint8_t>> bytes_of(Arguments& args, std::string_view key,
                                                  const json& items) {
  std::vector<std::uint8_t> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    const auto number = whole_number(item);
    if (!number || *number > 255) {
      args.fail(key, "invalid type: " + describe(item) + ", expected u8");
      return std::nullopt;
    }
    out.push_back(static_cast<std::uint8_t>(*number));
  }
  return out;
}

// An absolute path of a regular file, read whole: at most max_encoded_image_bytes, so that a
// page can make the shell read neither a huge file nor a device.
std::variant<std::vector<std::uint8_t>, std::string> read_image_file(const std::string& text) {
  namespace fs = std::filesystem;
  if (text.find('\0') != std::string::npos) return std::string("image path holds a NUL character");
  // UTF-8, whatever the platform's narrow encoding.
  const fs::path path(std::u8string(text.begin(), text.end()));
  if (!path.is_absolute()) return "image path must be absolute: " + text;
  std::error_code error;
  const auto status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return "no file at " + text;
  if (error) return "cannot read " + text + ": " + error.message();
  if (!fs::is_regular_file(status)) return text + " is not a file";
  const auto size = fs::file_size(path, error);
  if (error) return "cannot read " + text + ": " + error.message();
  if (auto refusal = encoded_size_refusal(size)) return std::move(*refusal);

  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  // A file that grew since is read up to the size it had; one that shrank, as far as it goes.
  if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in && !in.eof()) return "cannot read " + text;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The pixels as a JSON array of numbers, written directly: an image may hold 256 MiB of them.
std::string pixels_text(const std::vector<std::uint8_t>& pixels) {
  static constexpr auto digits = [] {
    std::array<std::array<char, 4>, 256> table{};
    for (int value = 0; value < 256; ++value) {
      auto& text = table[value];
      int length = 0;
      if (value >= 100) text[length++] = static_cast<char>('0' + value / 100);
      if (value >= 10) text[length++] = static_cast<char>('0' + value / 10 % 10);
      text[length++] = static_cast<char>('0' + value % 10);
      text[3] = static_cast<char>(length);
    }
    return table;
  }();
  std::string out;
  out.reserve(pixels.size() * 4 + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i) out.push_back(',');
    const auto& text = digits[pixels[i]];
    out.append(text.data(), static_cast<std::size_t>(text[3]));
  }
  out.push_back(']');
  return out;
}

class ImageGroup final : public Plugin {
public:
  ImageGroup(ImageDecoder decode, ResourceTable& table) : decode_(std::move(decode)), table_(table) {}

  std::string_view name() const override { return "image"; }

  bool handle(PluginCall call) override {
    static constexpr auto commands = std::to_array<GroupCommand<ImageGroup>>({
        {"new", &ImageGroup::from_pixels},
        {"from_bytes", &ImageGroup::from_bytes},
        {"from_path", &ImageGroup::from_path},
        {"rgba", &ImageGroup::rgba},
        {"size", &ImageGroup::size},
    });
    return run_command(*this, commands, call);
  }

private:
  // The caller's image `rid` names, read by `read`.
  template <class Read>
  Reply on_image(Arguments& args, const Caller& caller, Read read) {
    const auto rid = args.id("rid");
    if (args.failed()) return args.failure();
    const auto found = table_.find<Image>(*rid, caller.webview);
    if (const auto* failure = std::get_if<std::string>(&found)) return *failure;
    return read(std::get<Image*>(found)->rgba());
  }

  Reply rgba(Arguments& args, const Caller& caller) {
    return on_image(args, caller,
                    [](const RgbaImage& image) { return WrittenJson{pixels_text(image.pixels)}; });
  }
  Reply size(Arguments& args, const Caller& caller) {
    return on_image(args, caller, [](const RgbaImage& image) {
      return json{{"width", image.width}, {"height", image.height}};
    });
  }

  Reply from_pixels(Arguments& args, const Caller& caller) {
    const json* rgba = sequence(args, "rgba");
    const auto width = args.id("width");
    const auto height = args.id("height");
    if (args.failed()) return args.failure();
    if (auto refusal = image_size_refusal(*width, *height)) return std::move(*refusal);
    // Within the limits this is at most 256 MiB: no overflow.
    const std::uint64_t expected = std::uint64_t{4} * *width * *height;
    if (rgba->size() != expected) {
      args.fail("rgba", std::to_string(rgba->size()) + " bytes for " + std::to_string(*width) +
                            "x" + std::to_string(*height) + " pixels, expected " +
                            std::to_string(expected) + " (4 a pixel)");
      return args.failure();
    }
    auto pixels = bytes_of(args, "rgba", *rgba);
    if (!pixels) return args.failure();
    return add(caller.webview, RgbaImage{*width, *height, std::move(*pixels)});
  }

  Reply from_bytes(Arguments& args, const Caller& caller) {
    const json* items = sequence(args, "bytes");
    if (!items) return args.failure();
    if (auto refusal = encoded_size_refusal(items->size())) return std::move(*refusal);
    const auto bytes = bytes_of(args, "bytes", *items);
    if (!bytes) return args.failure();
    return decoded(decode_(*bytes), caller.webview);
  }

  Reply from_path(Arguments& args, const Caller& caller) {
    const auto path = args.text("path");
    if (!path) return args.failure();
    auto bytes = read_image_file(*path);
    if (auto* failure = std::get_if<std::string>(&bytes)) return std::move(*failure);
    return decoded(decode_(std::get<std::vector<std::uint8_t>>(bytes)), caller.webview);
  }

  // What the platform decoded, checked against the form and limits it promises.
  Reply decoded(ImageDecoding decoding, const std::string& webview) {
    if (auto* failure = std::get_if<std::string>(&decoding)) return std::move(*failure);
    auto& image = std::get<RgbaImage>(decoding);
    if (auto refusal = image_size_refusal(image.width, image.height)) return std::move(*refusal);
    if (image.pixels.size() != std::uint64_t{4} * image.width * image.height)
      return std::string("the image decoder gave pixels that do not fit the image's size");
    return add(webview, std::move(image));
  }

  json add(const std::string& webview, RgbaImage image) {
    return json(table_.add(webview, std::make_unique<Image>(std::move(image))));
  }

  ImageDecoder decode_;
  ResourceTable& table_;
};

}  // namespace

std::unique_ptr<Plugin> image_group(ImageDecoder decode, ResourceTable& table) {
  return std::make_unique<ImageGroup>(std::move(decode), table);
}

}  // namespace casement
