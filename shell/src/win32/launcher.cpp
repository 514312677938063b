// What opens addresses and files on Windows: the shell's own handlers, never a command line.
// Each call answers before it returns; COM is the UI thread's (make_backend initialises it).
#include "system_message.hpp"
#include "utf8.hpp"

#include "backend/platform.hpp"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <string>

namespace casement::opener {
namespace {

using win32::system_message;
using win32::wide;

std::string failure(std::string_view action, std::string_view item, const std::string& why) {
  return "Cannot " + std::string(action) + " " + std::string(item) + ": " + why;
}

// The shell takes both separators in most places, but not in every item lookup.
std::wstring windows_path(std::string_view path) {
  std::wstring out = wide(path);
  std::replace(out.begin(), out.end(), L'/', L'\\');
  return out;
}

// The item's default "open" verb. SEE_MASK_NOASYNC waits for the shell to have started it, so a
// failure comes back here; SEE_MASK_FLAG_NO_UI keeps the shell's own error box away, since the
// caller reports the failure itself.
std::optional<std::string> shell_open(const std::wstring& item) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = item.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return std::nullopt;
  return system_message(GetLastError());
}

struct FreeItem {
  void operator()(ITEMIDLIST* item) const { ILFree(item); }
};

std::optional<std::string> show_in_folder(const std::wstring& path) {
  // The item must exist: the lookup below says nothing useful when it does not.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return system_message(GetLastError());
  std::unique_ptr<ITEMIDLIST, FreeItem> item(ILCreateFromPathW(path.c_str()));
  if (!item) return system_message(ERROR_PATH_NOT_FOUND);
  const HRESULT shown = SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
  if (FAILED(shown)) return win32::system_message_of(shown);
  return std::nullopt;
}

class ShellLauncher final : public Launcher {
public:
  void open_url(std::string_view url, Done done) override {
    auto why = shell_open(wide(url));
    done(why ? std::optional(failure("open", url, *why)) : std::nullopt);
  }

  void open_path(std::string_view path, Done done) override {
    auto why = shell_open(windows_path(path));
    done(why ? std::optional(failure("open", path, *why)) : std::nullopt);
  }

  void reveal_item_in_dir(std::string_view path, Done done) override {
    auto why = show_in_folder(windows_path(path));
    done(why ? std::optional(failure("show", path, *why)) : std::nullopt);
  }
};

}  // namespace
}  // namespace casement::opener

namespace casement::backend {

std::unique_ptr<opener::Launcher> system_launcher() {
  return std::make_unique<opener::ShellLauncher>();
}

}  // namespace casement::backend
