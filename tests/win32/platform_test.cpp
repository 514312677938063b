// The Win32 backend's answers that need no display, under wine: the known folders, the user's
// theme setting and the shell launcher's failures.

#include "win32/desktop.hpp"
#include "win32/platform_directories.hpp"

#include "backend/platform.hpp"

#include <gtest/gtest.h>

#include <objbase.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Base = casement::PlatformDirectories::Base;

fs::path utf8_path(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

TEST(Win32Directories, UsersFoldersAreExistingDirectories) {
  const auto folders = casement::win32::known_folders();
  for (Base base : {Base::home, Base::temp, Base::document, Base::resource, Base::local_data}) {
    SCOPED_TRACE(static_cast<int>(base));
    const auto found = folders->find(base);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(fs::is_directory(utf8_path(*found))) << *found;
    // Joined by the path group: no separator at the end.
    EXPECT_NE(found->back(), '\\');
  }
}

TEST(Win32Directories, ResourceIsThisProgramsFolderAndCurrentFollowsTheProcess) {
  const auto folders = casement::win32::known_folders();
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(fs::path(utf8_path(*folders->find(Base::resource))), fs::path(self).parent_path());

  const fs::path before = fs::current_path();
  const fs::path temp = utf8_path(*folders->find(Base::temp));
  fs::current_path(temp);
  EXPECT_TRUE(fs::equivalent(utf8_path(folders->current()), temp));
  fs::current_path(before);
  EXPECT_TRUE(fs::equivalent(utf8_path(folders->current()), before));
}

TEST(Win32Directories, BasesWindowsHasNoFolderForAnswerNothing) {
  const auto folders = casement::win32::known_folders();
  for (Base base : {Base::executable, Base::font, Base::runtime, Base::state}) {
    SCOPED_TRACE(static_cast<int>(base));
    EXPECT_EQ(folders->find(base), std::nullopt);
  }
}

// The user's setting under HKCU, written for one case and removed again.
class Win32Theme : public testing::Test {
protected:
  static constexpr wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  static constexpr wchar_t value[] = L"AppsUseLightTheme";

  void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, value); }

  void set(DWORD type, DWORD data) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, value, type, &data, sizeof data),
              ERROR_SUCCESS);
  }
};

TEST_F(Win32Theme, FollowsAppsUseLightThemeAndIsLightWhenItCannotBeRead) {
  using casement::Theme;
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, value);
  EXPECT_EQ(casement::win32::user_theme(), Theme::light);
  set(REG_DWORD, 0);
  EXPECT_EQ(casement::win32::user_theme(), Theme::dark);
  set(REG_DWORD, 1);
  EXPECT_EQ(casement::win32::user_theme(), Theme::light);
  // A value of the wrong type is not the user's choice.
  set(REG_BINARY, 0);
  EXPECT_EQ(casement::win32::user_theme(), Theme::light);
}

// The launcher with the UI thread's apartment, as make_backend makes it.
class Win32Launcher : public testing::Test {
protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }

  // Runs this thread's messages until `done` holds, as the event loop would.
  template <class Done>
  static void pump_until(Done done) {
    MSG message;
    while (!done() && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  // Runs one operation and returns what its Done received; fails if it is not called once.
  template <class Operation>
  std::optional<std::string> outcome(Operation operation) {
    int calls = 0;
    std::optional<std::string> error;
    operation(*launcher, [&](std::optional<std::string> e) {
      ++calls;
      error = std::move(e);
    });
    pump_until([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    return error;
  }

  std::unique_ptr<casement::opener::Launcher> launcher = casement::backend::system_launcher();
  const std::string missing =
      utf8_path(*casement::win32::known_folders()->find(Base::temp)).string() +
      "\\casement-no-such-file-\xc3\xa4.txt";
};

TEST_F(Win32Launcher, MissingItemsComeBackAsFailuresNamingTheItem) {
  using casement::opener::Launcher;
  const auto opened = outcome([&](Launcher& l, Launcher::Done done) { l.open_path(missing, done); });
  ASSERT_TRUE(opened.has_value());
  EXPECT_NE(opened->find(missing), std::string::npos) << *opened;

  const auto revealed =
      outcome([&](Launcher& l, Launcher::Done done) { l.reveal_item_in_dir(missing, done); });
  ASSERT_TRUE(revealed.has_value());
  EXPECT_NE(revealed->find(missing), std::string::npos) << *revealed;
  // The system's own words follow the item.
  EXPECT_GT(revealed->size(), revealed->find(missing) + missing.size() + 2) << *revealed;
}

// The callers are mostly the engine's event handlers, which must not run a nested message loop,
// and the shell's launch may run one: each launch is carried out from the loop once its caller
// has returned, in the order asked, and answers then.
TEST_F(Win32Launcher, LaunchesRunFromTheLoopOnceTheirCallerHasReturned) {
  bool in_caller = true;
  std::vector<std::pair<std::string, bool>> answered;  // by operation, with in_caller then
  launcher->open_path(missing, [&](auto) { answered.emplace_back("open", in_caller); });
  launcher->reveal_item_in_dir(missing, [&](auto) { answered.emplace_back("show", in_caller); });
  in_caller = false;
  pump_until([&] { return answered.size() == 2; });
  EXPECT_EQ(answered, (std::vector<std::pair<std::string, bool>>{{"open", false}, {"show", false}}));
}

}  // namespace
