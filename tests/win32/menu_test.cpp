// What the Win32 menus make of the seam's values without a window: keys as virtual keys,
// the text an entry shows, and icon pixels as Windows draws them.

#include "win32/menu_icon.hpp"
#include "win32/menu_keys.hpp"
#include "win32/menus.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using casement::RgbaImage;
using casement::backend::Accelerator;
using casement::backend::AcceleratorKey;
using casement::backend::key_name;
using casement::backend::MenuEntry;
using namespace casement::win32;

TEST(MenuKeys, EveryKindOfKeyHasItsVirtualKey) {
  const struct {
    AcceleratorKey key;
    WORD virtual_key;
  } cases[] = {
      {AcceleratorKey::a, 'A'},        {AcceleratorKey::z, 'Z'},
      {AcceleratorKey::digit_0, '0'},  {AcceleratorKey::digit_9, '9'},
      {AcceleratorKey::f1, VK_F1},     {AcceleratorKey::f9, VK_F9},
      {AcceleratorKey::f10, VK_F10},   {AcceleratorKey::f24, VK_F24},
      {AcceleratorKey::enter, VK_RETURN}, {AcceleratorKey::tab, VK_TAB},
      {AcceleratorKey::space, VK_SPACE}, {AcceleratorKey::escape, VK_ESCAPE},
      {AcceleratorKey::backspace, VK_BACK}, {AcceleratorKey::del, VK_DELETE},
      {AcceleratorKey::insert, VK_INSERT}, {AcceleratorKey::home, VK_HOME},
      {AcceleratorKey::end, VK_END},   {AcceleratorKey::page_up, VK_PRIOR},
      {AcceleratorKey::page_down, VK_NEXT}, {AcceleratorKey::up, VK_UP},
      {AcceleratorKey::down, VK_DOWN}, {AcceleratorKey::left, VK_LEFT},
      {AcceleratorKey::right, VK_RIGHT}, {AcceleratorKey::plus, VK_OEM_PLUS},
      {AcceleratorKey::minus, VK_OEM_MINUS}, {AcceleratorKey::comma, VK_OEM_COMMA},
      {AcceleratorKey::period, VK_OEM_PERIOD}, {AcceleratorKey::slash, VK_OEM_2},
      {AcceleratorKey::semicolon, VK_OEM_1}, {AcceleratorKey::quote, VK_OEM_7},
      {AcceleratorKey::backquote, VK_OEM_3}, {AcceleratorKey::backslash, VK_OEM_5},
      {AcceleratorKey::bracket_left, VK_OEM_4}, {AcceleratorKey::bracket_right, VK_OEM_6},
      {AcceleratorKey::equal, VK_OEM_PLUS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(key_name(c.key)));
    EXPECT_EQ(virtual_key(c.key), std::optional<WORD>(c.virtual_key));
  }
  // A key the core accepts but this table lacks would drop the combination unseen.
  for (std::size_t i = 0; i < casement::backend::accelerator_key_names.size(); ++i) {
    const auto key = static_cast<AcceleratorKey>(i);
    EXPECT_TRUE(virtual_key(key).has_value()) << key_name(key);
  }
}

Accelerator keys(bool control, bool shift, bool alt, bool super, AcceleratorKey key) {
  return {control, shift, alt, super, key};
}

TEST(MenuKeys, CombinationsAreShownModifiersFirstAndBoundWithTheirFlags) {
  const struct {
    Accelerator accelerator;
    const wchar_t* shown;
    std::optional<BYTE> flags;  // none: Windows' tables cannot hold it
    WORD key;
  } cases[] = {
      {keys(true, true, false, false, AcceleratorKey::k), L"Ctrl+Shift+K", FVIRTKEY | FCONTROL | FSHIFT, 'K'},
      {keys(false, false, true, false, AcceleratorKey::f4), L"Alt+F4", FVIRTKEY | FALT, VK_F4},
      {keys(false, false, false, false, AcceleratorKey::del), L"Del", FVIRTKEY, VK_DELETE},
      {keys(true, false, false, false, AcceleratorKey::bracket_left), L"Ctrl+[", FVIRTKEY | FCONTROL, VK_OEM_4},
      {keys(true, true, true, false, AcceleratorKey::plus), L"Ctrl+Shift+Alt++",
       FVIRTKEY | FCONTROL | FSHIFT | FALT, VK_OEM_PLUS},
      {keys(false, false, false, true, AcceleratorKey::q), L"Win+Q", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(key_name(c.accelerator.key)));
    EXPECT_EQ(accelerator_text(c.accelerator), c.shown);
    const auto row = accelerator_row(c.accelerator, 42);
    ASSERT_EQ(row.has_value(), c.flags.has_value());
    if (!row) continue;
    EXPECT_EQ(row->fVirt, *c.flags);
    EXPECT_EQ(row->key, c.key);
    EXPECT_EQ(row->cmd, 42);
  }
}

TEST(MenuText, AmpersandsAreDoubledAndTheCombinationFollowsATab) {
  MenuEntry entry;
  entry.text = "Fish & Chips && \xc3\x84pfel";  // A umlaut
  EXPECT_EQ(menu_text(entry), L"Fish && Chips &&&& \u00c4pfel");
  entry.accelerator = keys(true, false, false, false, AcceleratorKey::s);
  EXPECT_EQ(menu_text(entry), L"Fish && Chips &&&& \u00c4pfel\tCtrl+S");
}

RgbaImage image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  return {width, height, std::move(pixels)};
}

TEST(MenuIcon, PixelsArePremultipliedBgraAveragedOverWhatEachCovers) {
  const struct {
    const char* name;
    RgbaImage icon;
    int side;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"same size: channels swapped, half-transparent white premultiplied",
       image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}), 2,
       {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 128, 128, 128, 128}},
      {"halved: a transparent pixel lends no colour",
       image(2, 2, {200, 100, 50, 255, 200, 100, 50, 255, 0, 255, 0, 255, 77, 77, 77, 0}), 1,
       // B: (50+50+0+0)/4, G: (100+100+255+0)/4, R: (200+200+0+0)/4, A: (255*3+0)/4
       {25, 114, 100, 191}},
      {"doubled: each pixel repeated", image(1, 1, {10, 20, 30, 255}), 2,
       {30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 255}},
      {"pixels that do not match the size", image(2, 2, {1, 2, 3, 4}), 2, {}},
      {"no pixels", image(0, 0, {}), 16, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(menu_icon_pixels(c.icon, c.side), c.expected);
  }
}

TEST(MenuIcon, BitmapIsATopDown32BitSectionOfThosePixels) {
  // Red above a quarter-opaque blue.
  const auto icon = image(1, 2, {255, 0, 0, 255, 0, 0, 255, 64});
  Bitmap bitmap = make_menu_icon(icon, 2);
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(bitmap.get(), sizeof section, &section), int(sizeof section));
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(section.dsBmih.biWidth, 2);
  EXPECT_EQ(section.dsBm.bmHeight, 2);
  EXPECT_EQ(section.dsBmih.biCompression, DWORD(BI_RGB));
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  ASSERT_NE(bits, nullptr);
  // The top row first.
  EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + 16),
            (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 64, 0, 0, 64, 64, 0, 0, 64}));
  EXPECT_EQ(make_menu_icon(image(2, 2, {}), 16), nullptr);
}

}  // namespace
