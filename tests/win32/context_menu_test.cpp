// The engine's context-menu entries as the Windows backend reads them, and what the core makes of
// each; and the copy entry's clipboard, read back. The clipboard needs a window, hence a display.

#include "win32/context_menu.hpp"

#include "win32/utf8.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using casement::MenuEntryVerdict;
using casement::win32::entry_meaning;

// Each row an entry of the engine's menu on a link or an image, by the name the engine gives it.
TEST(Win32ContextMenu, EngineEntriesBecomeWhatTheCoreDecides) {
  struct Case {
    const wchar_t* name;
    const char* address;  // of the link or image the menu is on
    bool devtools;
    MenuEntryVerdict verdict;
    std::string label;  // the shell's own words; empty where the engine's stay
  };
  const std::string link = "https://elsewhere.example/page";
  const Case cases[] = {
      {L"openLinkInNewWindow", link.c_str(), false, MenuEntryVerdict::hand_to_system,
       "Open Link in Browser"},
      {L"openLinkInNewWindow", "javascript:alert(1)", false, MenuEntryVerdict::remove,
       "Open Link in Browser"},
      {L"copyLinkLocation", link.c_str(), false, MenuEntryVerdict::copy_address,
       "Copy Link Address"},
      {L"copyLinkLocation", "", false, MenuEntryVerdict::remove, "Copy Link Address"},
      {L"saveLinkAs", link.c_str(), false, MenuEntryVerdict::save, ""},
      {L"saveLinkAs", "file:///C:/secret.txt", false, MenuEntryVerdict::remove, ""},
      {L"saveImageAs", "https://elsewhere.example/a.png", false, MenuEntryVerdict::save, ""},
      {L"inspectElement", "", false, MenuEntryVerdict::remove, ""},
      {L"inspectElement", "", true, MenuEntryVerdict::keep, ""},
      // The engine's own, which stay in the page: names match exactly.
      {L"saveAs", "", false, MenuEntryVerdict::keep, ""},
      {L"copy", "", false, MenuEntryVerdict::keep, ""},
      {L"OpenLinkInNewWindow", link.c_str(), false, MenuEntryVerdict::keep, ""},
      {L"", "", false, MenuEntryVerdict::keep, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(casement::win32::utf8(c.name) + " on \"" + c.address + "\"");
    const auto meaning = entry_meaning(c.name);
    EXPECT_EQ(casement::decide_menu_entry(meaning.kind, c.address, c.devtools), c.verdict);
    EXPECT_EQ(casement::menu_entry_label(meaning.kind, meaning.subject), c.label);
  }
}

TEST(Win32ContextMenu, CopiedAddressIsOnTheClipboardAsUnicodeText) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  const std::string address = "https://community.example.org/t/caf\xC3\xA9-\xE2\x9C\x93";
  ASSERT_TRUE(casement::win32::copy_to_clipboard(owner, address));

  ASSERT_TRUE(OpenClipboard(owner));
  std::wstring read;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      read = text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  DestroyWindow(owner);
  EXPECT_EQ(casement::win32::utf8(read), address);
}

}  // namespace
