// What opens addresses and files on Windows: the shell's own handlers, never a command line.
// Each call is carried out from the UI thread's message loop once its caller has returned, and
// answers then: the callers are mostly the engine's event handlers, which must not run a nested
// message loop, and the shell's calls may run one. COM is the UI thread's (make_backend
// initialises it).
#include "posted_work.hpp"
#include "system_message.hpp"
#include "utf8.hpp"

#include "backend/platform.hpp"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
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
    later("open", url, [item = wide(url)] { return shell_open(item); }, std::move(done));
  }

  void open_path(std::string_view path, Done done) override {
    later("open", path, [item = windows_path(path)] { return shell_open(item); }, std::move(done));
  }

  void reveal_item_in_dir(std::string_view path, Done done) override {
    later("show", path, [item = windows_path(path)] { return show_in_folder(item); },
          std::move(done));
  }

private:
  using Launch = std::function<std::optional<std::string>()>;

  void later(std::string_view action, std::string_view item, Launch launch, Done done) {
    auto carried_out = [action = std::string(action), item = std::string(item),
                        launch = std::move(launch), done] {
      auto why = launch();
      done(why ? std::optional(failure(action, item, *why)) : std::nullopt);
    };
    if (!work_.post(std::move(carried_out)))
      done(failure(action, item, "the launch could not be queued (" +
                                     system_message(GetLastError()) + ")"));
  }

  // Made on the thread of the first launch, the UI thread's.
  win32::PostedWork work_;
};

}  // namespace
}  // namespace casement::opener

namespace casement::backend {

std::unique_ptr<opener::Launcher> system_launcher() {
  return std::make_unique<opener::ShellLauncher>();
}

}  // namespace casement::backend
