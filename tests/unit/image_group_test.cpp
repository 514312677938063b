// The image group over a stand-in decoder: argument failures, the size limits, files, and who may
// reach an image through the resource table.
#include "groups/groups.hpp"
#include "groups/image_group.hpp"
#include "image/image_resource.hpp"
#include "reply.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using casement::Answer;
using casement::ImageDecoding;
using casement::RgbaImage;
using nlohmann::json;
using unit::failure;
using unit::ok;
using unit::Reply;
namespace fs = std::filesystem;

// Calls a group as the bridge would after the policy let the call through, from `webview`;
// nothing when the group does not know the command.
std::optional<Reply> call(casement::Plugin& group, const std::string& command,
                          casement::Payload args, const std::string& webview = "main") {
  // Stays empty when the group never answers or the channel hands over nothing; both become the
  // failure "no answer", which a test can tell from the nullopt for an unknown command.
  std::optional<Answer> answer;
  // The callback writes to a local of this function, so an answer counts only when it arrives
  // before `handle` returns.
  casement::AnswerChannel channel([&](std::optional<Answer> a) { answer = std::move(a); });
  casement::CommandRequest request{"plugin:image|" + command, std::move(args), std::move(channel),
                                   casement::Caller{webview, webview, {}, {}}, std::nullopt};
  // The group is given the bare command, while the request carries the full "plugin:image|..."
  // name. A false result means that the command is unknown.
  if (!group.handle({command, std::move(request), {}})) return std::nullopt;
  if (!answer) return failure("no answer");
  // The answer's text is parsed, so that tests compare JSON values and not their spelling.
  return Reply{answer->kind == Answer::Kind::success, json::parse(answer->json)};
}

// The text of a size failure; `sides` is width, "x" and height, as in "16385x1".
std::string limits(const std::string& sides) {
  return "an image of " + sides +
         " pixels is outside the limits: sides from 1 to 16384 pixels and at most 256 MiB of RGBA";
}

// The image group over a table, with a decoder that keeps what it was given and answers as told.
struct Images {
  // Declared first because members are built in order and destroyed in reverse: the table exists
  // before the group takes it, and outlives the group.
  casement::ResourceTable table;
  // One entry for each call of the decoder, so an empty list proves that a command failed, or
  // succeeded, without decoding.
  std::vector<std::vector<std::uint8_t>> decoded;
  // One pixel wide and two high, so a swapped width and height would show; 1 * 2 * 4 makes the
  // eight bytes. A test may replace it between calls.
  ImageDecoding answer = RgbaImage{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The decoder captures `this`, so an Images has to stay where it was built.
  std::unique_ptr<casement::Plugin> group = casement::image_group(
      [this](std::span<const std::uint8_t> bytes) {
        // The span only views the caller's bytes, so they are copied for the checks made after the
        // call.
        decoded.emplace_back(bytes.begin(), bytes.end());
        return answer;
      },
      table);

  std::optional<Reply> operator()(const std::string& command, casement::Payload args,
                                  const std::string& webview = "main") {
    return call(*group, command, std::move(args), webview);
  }
};

// Makes an image from raw pixels and reads it back in two ways: through the commands, as a page
// does, and straight from the table, as other groups do.
TEST(ImageGroup, NewKeepsThePixelsItIsGiven) {
  Images images;
  // 3 * 1 * 4 = 12 bytes. The second pixel is fully transparent yet has a green of 128, which
  // would come back as 0 if the pixels were premultiplied.
  const json pixels = {255, 0, 0, 255, 0, 128, 0, 0, 1, 2, 3, 4};
  const auto rid = images("new", json{{"rgba", pixels}, {"width", 3}, {"height", 1}});
  ASSERT_TRUE(rid && rid->ok) << *rid;
  EXPECT_EQ(images("size", json{{"rid", rid->value}}), ok({{"width", 3}, {"height", 1}}));
  EXPECT_EQ(images("rgba", json{{"rid", rid->value}}), ok(pixels));
  // The table holds it as an image for the menu and tray groups.
  const auto found = images.table.find<casement::Image>(rid->value.get<std::uint32_t>(), "main");
  // `find` gives a variant, and the pointer is in it only when the id, the kind and the web view
  // all fit.
  ASSERT_TRUE(std::holds_alternative<casement::Image*>(found));
  EXPECT_EQ(std::get<casement::Image*>(found)->rgba().pixels,
            pixels.get<std::vector<std::uint8_t>>());
  // Raw pixels need no decoding.
  EXPECT_TRUE(images.decoded.empty());
  EXPECT_EQ(images("mask", json::object()), std::nullopt);
}

// Each case breaks one argument and expects the failure to name the command, the key and the
// reason.
TEST(ImageGroup, ArgumentFailures) {
  Images images;
  // `key` is the argument at fault, and `inner` is the reason that follows the shared opening.
  const auto args = [](const std::string& command, const std::string& key, const std::string& inner) {
    return failure("invalid args `" + key + "` for command `" + command + "`: " + inner);
  };
  // All three are taken as json, not as numbers, so that a case can pass a string, a negative or a
  // fraction where the command wants bytes or a u32.
  const auto rgba = [](json bytes, json width, json height) {
    return json{{"rgba", std::move(bytes)}, {"width", std::move(width)}, {"height", std::move(height)}};
  };
  // The case with an empty `rgba` and no height expects the missing height and not a wrong byte
  // count: every argument is read before the count is compared. For that count, 2x1 pixels want 2
  // * 1 * 4 = 8 bytes, so both 7 and 4 are refused. The braces around {"0", 1} make a JSON object,
  // hence "map" in its failure.
  const std::tuple<const char*, casement::Payload, Reply> cases[] = {
      {"new", json{{"width", 1}, {"height", 1}},
       args("new", "rgba", "command new missing required key rgba")},
      {"new", rgba("abcd", 1, 1),
       args("new", "rgba", "invalid type: string \"abcd\", expected a sequence of bytes")},
      {"new", rgba({1, 2, 3, 256}, 1, 1), args("new", "rgba", "invalid type: integer `256`, expected u8")},
      {"new", rgba({1, 2, 3, -1}, 1, 1), args("new", "rgba", "invalid type: integer `-1`, expected u8")},
      {"new", rgba({1, 2, 3, 0.5}, 1, 1),
       args("new", "rgba", "invalid type: floating point `0.5`, expected u8")},
      {"new", rgba({1, 2, 3, "4"}, 1, 1),
       args("new", "rgba", "invalid type: string \"4\", expected u8")},
      {"new", rgba({1, 2, 3, 4, 5, 6, 7}, 2, 1),
       args("new", "rgba", "7 bytes for 2x1 pixels, expected 8 (4 a pixel)")},
      {"new", rgba({1, 2, 3, 4}, 2, 1), args("new", "rgba", "4 bytes for 2x1 pixels, expected 8 (4 a pixel)")},
      {"new", rgba({1, 2, 3, 4}, -1, 1), args("new", "width", "invalid type: integer `-1`, expected u32")},
      {"new", rgba({1, 2, 3, 4}, 1, 1.5),
       args("new", "height", "invalid type: floating point `1.5`, expected u32")},
      {"new", json{{"rgba", json::array()}, {"width", 1}},
       args("new", "height", "command new missing required key height")},
      {"new", casement::Bytes{1, 2, 3, 4},
       args("new", "rgba",
            "command new expected a value for key rgba but the IPC call used a bytes payload")},
      {"from_bytes", json::object(), args("from_bytes", "bytes", "command from_bytes missing required key bytes")},
      {"from_bytes", json{{"bytes", {{"0", 1}}}},
       args("from_bytes", "bytes", "invalid type: map, expected a sequence of bytes")},
      {"from_bytes", json{{"bytes", {137, 80, 1000}}},
       args("from_bytes", "bytes", "invalid type: integer `1000`, expected u8")},
      {"from_path", json{{"path", 7}}, args("from_path", "path", "invalid type: integer `7`, expected a string")},
      {"from_path", json::array({"/a.png"}),
       args("from_path", "path", "command from_path missing required key path")},
      {"rgba", json{{"rid", "1"}}, args("rgba", "rid", "invalid type: string \"1\", expected u32")},
      {"size", json::object(), args("size", "rid", "command size missing required key rid")},
  };
  for (const auto& [command, payload, expected] : cases)
    EXPECT_EQ(images(command, payload), expected) << command;
  // Bad arguments stop a command before the decoder runs, and leave nothing in the table.
  EXPECT_TRUE(images.decoded.empty());
  EXPECT_EQ(images.table.size(), 0u);
}

// Sides from 1 to 16384 and at most 256 MiB of RGBA, checked before the pixels are read.
TEST(ImageGroup, NewRefusesSizesOutsideTheLimits) {
  Images images;
  // Each case is sent with an empty `rgba`, which fits none of these sizes' byte counts except
  // those with a zero side. Getting the limits' failure and not the byte count's therefore shows
  // which check comes first. Both 16384x4097 and 4097x16384 have sides within the limit and fail
  // on their product alone.
  const std::tuple<std::uint64_t, std::uint64_t, Reply> cases[] = {
      {0, 1, failure(limits("0x1"))},
      {1, 0, failure(limits("1x0"))},
      {16385, 1, failure(limits("16385x1"))},
      {1, 16385, failure(limits("1x16385"))},
      {16384, 4097, failure(limits("16384x4097"))},  // 256 MiB and 64 KiB
      {4097, 16384, failure(limits("4097x16384"))},
      // Exactly 256 MiB passes the limits, and then wants its bytes.
      {16384, 4096,
       failure("invalid args `rgba` for command `new`: 0 bytes for 16384x4096 pixels, expected "
               "268435456 (4 a pixel)")},
      {16384, 1,
       failure("invalid args `rgba` for command `new`: 0 bytes for 16384x1 pixels, expected 65536 "
               "(4 a pixel)")},
  };
  for (const auto& [width, height, expected] : cases)
    EXPECT_EQ(images("new", json{{"rgba", json::array()}, {"width", width}, {"height", height}}),
              expected)
        << width << "x" << height;
}

TEST(ImageGroup, FromBytesAnswersWhatTheDecoderMade) {
  Images images;
  // Holds 0 and 255, the ends of the range a byte may have.
  const json bytes = {137, 80, 78, 71, 0, 255};
  const auto rid = images("from_bytes", json{{"bytes", bytes}});
  ASSERT_TRUE(rid && rid->ok) << *rid;
  ASSERT_EQ(images.decoded.size(), 1u);
  // The decoder sees the page's bytes unchanged, and the size and pixels read below are the
  // decoder's own answer.
  EXPECT_EQ(images.decoded[0], bytes.get<std::vector<std::uint8_t>>());
  EXPECT_EQ(images("size", json{{"rid", rid->value}}), ok({{"width", 1}, {"height", 2}}));
  EXPECT_EQ(images("rgba", json{{"rid", rid->value}}), ok({1, 2, 3, 4, 5, 6, 7, 8}));

  // The decoder's failures, and answers that break its promise, reach the page; nothing is kept.
  const std::pair<ImageDecoding, Reply> answers[] = {
      {std::string("the PNG image is incomplete or damaged"), failure("the PNG image is incomplete or damaged")},
      {RgbaImage{2, 2, std::vector<std::uint8_t>(15)},
       failure("the image decoder gave pixels that do not fit the image's size")},
      {RgbaImage{0, 0, {}}, failure(limits("0x0"))},
      {RgbaImage{20000, 1, {}}, failure(limits("20000x1"))},
  };
  // The 2x2 answer has 15 bytes where 16 are due. The 0x0 one has the right count of bytes, none,
  // and still fails on its sides; the 20000x1 one has no pixels either, yet the limits are what is
  // reported, so they are checked before the count.
  for (const auto& [answer, expected] : answers) {
    images.answer = answer;
    EXPECT_EQ(images("from_bytes", json{{"bytes", bytes}}), expected);
  }
  // The one image left is the first, made before the loop.
  EXPECT_EQ(images.table.size(), 1u);
}

// A scratch directory of the test's own, gone with it.
struct ScratchDirectory {
  // The test's name keeps the directories of different tests apart. GoogleTest has a current test
  // only while one runs, so this type can be built only inside a test.
  fs::path path = fs::temp_directory_path() /
                  ("casement-image-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // An existing directory of that name is accepted, not an error.
  ScratchDirectory() { fs::create_directories(path); }
  ~ScratchDirectory() { fs::remove_all(path); }
};

// In C++20 `u8string` gives char8_t, which does not convert to std::string, so the units are
// copied over. `path::string` would not do: on Windows it gives the narrow encoding, which need
// not be UTF-8.
std::string utf8(const fs::path& path) {
  const auto text = path.u8string();
  return {text.begin(), text.end()};
}

TEST(ImageGroup, FromPathReadsARegularFileUpToTheLimit) {
  ScratchDirectory scratch;
  // The name is not ASCII, so the path has to be read as UTF-8 on every platform to find the file.
  const auto icon = scratch.path / u8"ïcon.png";
  // The length is passed because the content holds a NUL, where a plain C string would end.
  const std::string content("\x89PNG\r\n\x1a\n\0\xff rest", 14);
  // The stream is a temporary: it closes at the end of the statement, so the bytes are on file
  // before anything reads them.
  std::ofstream(icon, std::ios::binary) << content;
  const auto huge = scratch.path / "huge.png";
  std::ofstream(huge, std::ios::binary).put('x');
  // One byte over the limit: 64 << 20 is 67108864, and the failure below names 67108865. Resizing
  // grows the file without the test having to write 64 MiB.
  fs::resize_file(huge, (std::uint64_t{64} << 20) + 1);
  const auto exact = scratch.path / "exact.png";
  std::ofstream(exact, std::ios::binary).put('x');
  // Exactly the limit, which is still allowed.
  fs::resize_file(exact, std::uint64_t{64} << 20);

  Images images;
  const auto rid = images("from_path", json{{"path", utf8(icon)}});
  ASSERT_TRUE(rid && rid->ok) << *rid;
  ASSERT_EQ(images.decoded.size(), 1u);
  EXPECT_EQ(images.decoded[0], std::vector<std::uint8_t>(content.begin(), content.end()));
  EXPECT_EQ(images("size", json{{"rid", rid->value}}), ok({{"width", 1}, {"height", 2}}));

  // An empty path counts as a relative one. The path with a NUL starts with that of the real icon,
  // so a reader that stopped at the NUL would open that file and succeed. /dev/zero is absolute
  // and exists, but is a device and has no end.
  const std::pair<std::string, Reply> refused[] = {
      {"images/icon.png", failure("image path must be absolute: images/icon.png")},
      {"", failure("image path must be absolute: ")},
      {utf8(scratch.path / "none.png"), failure("no file at " + utf8(scratch.path / "none.png"))},
      {utf8(scratch.path), failure(utf8(scratch.path) + " is not a file")},
      {utf8(huge),
       failure("an encoded image of 67108865 bytes is over the limit of 64 MiB")},
      {utf8(icon) + std::string(1, '\0') + "x", failure("image path holds a NUL character")},
#ifndef _WIN32
      {"/dev/zero", failure("/dev/zero is not a file")},
#endif
  };
  for (const auto& [path, expected] : refused)
    EXPECT_EQ(images("from_path", json{{"path", path}}), expected) << path;
  // Still only the icon: no refused file got as far as the decoder.
  EXPECT_EQ(images.decoded.size(), 1u);

  // The largest file the limit lets through is read whole.
  images.answer = std::string("not an image");
  EXPECT_EQ(images("from_path", json{{"path", utf8(exact)}}), failure("not an image"));
  ASSERT_EQ(images.decoded.size(), 2u);
  EXPECT_EQ(images.decoded[1].size(), std::uint64_t{64} << 20);
}

// Another kind of resource under the id the page gives.
class Menu final : public casement::Resource {
public:
  // The word by which the failure for this resource names it: "is a menu, not an image".
  static constexpr std::string_view kind_name = "menu";
  std::string_view kind() const override { return kind_name; }
};

TEST(ImageGroup, AnImageBelongsToTheWebViewThatMadeItUntilItsDocumentGoes) {
  Images images;
  const json made = {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}};
  const auto mine = images("new", made)->value;
  const auto theirs = images("new", made, "side")->value;
  const auto other = images.table.add("main", std::make_unique<Menu>());
  // Ids count up from 1 across both web views, so the menu's is 3. The failures below have these
  // numbers written in their text, hence the assertion.
  ASSERT_EQ((std::vector<json>{mine, theirs}), (std::vector<json>{1, 2}));
  // A second group over the same table, so what it closes is gone for the image group too.
  const auto resources = casement::resources_group(images.table);

  // Another web view's image fails with the same words as id 99, which was never given out, so a
  // page cannot learn that it exists. The menu is the page's own, so its kind may be named.
  for (const char* command : {"rgba", "size"}) {
    EXPECT_TRUE(images(command, json{{"rid", mine}})->ok) << command;
    EXPECT_EQ(images(command, json{{"rid", theirs}}), failure("resource id 2 is invalid")) << command;
    EXPECT_EQ(images(command, json{{"rid", other}}), failure("resource id 3 is a menu, not an image"))
        << command;
    EXPECT_EQ(images(command, json{{"rid", 99}}), failure("resource id 99 is invalid")) << command;
  }
  // Closed by the page through the resources group.
  ASSERT_TRUE(call(*resources, "close", json{{"rid", mine}})->ok);
  // A closed id is as invalid as one never given.
  EXPECT_EQ(images("rgba", json{{"rid", mine}}), failure("resource id 1 is invalid"));
  // The side web view's document goes: its image with it.
  EXPECT_TRUE(images("size", json{{"rid", theirs}}, "side")->ok);
  // Drops what "side" holds in the table, and leaves the things of "main" alone.
  images.table.forget("side");
  EXPECT_EQ(images("size", json{{"rid", theirs}}, "side"), failure("resource id 2 is invalid"));
  // Of the three resources one was closed and one forgotten; the menu is left.
  EXPECT_EQ(images.table.size(), 1u);
}

}  // namespace
