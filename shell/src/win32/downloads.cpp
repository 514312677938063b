#include "downloads.hpp"

#include "engine_text.hpp"

#include "download/download.hpp"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <utility>

namespace casement::win32 {
namespace {

using download::GestureRecord;

constexpr wchar_t dialog_title[] = L"Save Download";

// A download that asks where to save it: the engine waits on the deferral for the answer.
struct Asking {
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  std::wstring name;  // as the dialog offers it
};

// The engine takes the answer once the deferral is complete.
void answer(const Asking& asking, const std::optional<std::wstring>& path) {
  if (path) asking.args->put_ResultFilePath(path->c_str());
  else asking.args->put_Cancel(TRUE);
  asking.deferral->Complete();
}

std::string page_of(ICoreWebView2* webview) {
  return engine_string([&](LPWSTR* out) { return webview->get_Source(out); }).value_or("no page");
}

}  // namespace

struct Downloads::Desk {
  HWND owner;
  const GestureGate& gate;
  GestureRecord record;
  // The navigation whose gesture its redirects carry, as the engine reports one id for them all.
  std::optional<UINT64> gesture_navigation;
  std::optional<Asking> asking;  // while its dialog is waiting or open

  ~Desk() {
    if (asking) answer(*asking, std::nullopt);
  }
};

std::optional<std::wstring> ask_where_to_save(HWND owner, const std::wstring& name) {
  IFileSaveDialog* made = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&made))))
    return std::nullopt;
  const auto dialog = ComPtr<IFileSaveDialog>::adopt(made);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The engine replaces whatever is at the path it is given: the dialog asks the person first.
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                     FOS_NOREADONLYRETURN);
  dialog->SetTitle(dialog_title);
  IShellItem* folder = nullptr;
  if (SUCCEEDED(SHGetKnownFolderItem(FOLDERID_Downloads, KF_FLAG_DEFAULT, nullptr,
                                     IID_PPV_ARGS(&folder)))) {
    dialog->SetFolder(folder);
    folder->Release();
  }
  dialog->SetFileName(name.c_str());
  // Cancelled, or the dialog could not be shown.
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  IShellItem* chosen = nullptr;
  if (FAILED(dialog->GetResult(&chosen)) || !chosen) return std::nullopt;
  const auto item = ComPtr<IShellItem>::adopt(chosen);
  PWSTR path = nullptr;
  std::optional<std::wstring> out;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) out = path;
  CoTaskMemFree(path);
  return out;
}

Downloads::Downloads(HWND owner, const GestureGate& gate)
    : desk_(std::make_shared<Desk>(Desk{owner, gate, {}, std::nullopt, std::nullopt})) {}

Downloads::~Downloads() = default;

void Downloads::navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); });
  BOOL user_initiated = FALSE;
  BOOL redirected = FALSE;
  UINT64 id = 0;
  args->get_IsUserInitiated(&user_initiated);
  args->get_IsRedirected(&redirected);
  args->get_NavigationId(&id);
  const auto now = GestureClock::now();
  bool gesture = desk_->gate.fresh(user_initiated != FALSE, now);
  // A redirect keeps the gesture of the navigation it continues.
  if (redirected && desk_->gesture_navigation == id) gesture = true;
  desk_->gesture_navigation = gesture ? std::optional<UINT64>(id) : std::nullopt;
  desk_->record.navigation(url.value_or(""), gesture, now);
}

void Downloads::page_changed() { desk_->record.page_changed(); }

void Downloads::listen(ICoreWebView2* webview, EventTokens& tokens) {
  // Every runtime the backend starts has it (version/runtime_version.hpp's minimum build).
  ComPtr<ICoreWebView2_4> with_downloads;
  if (FAILED(ComPtr<ICoreWebView2>(webview).As(&with_downloads))) return;
  tokens.listen(
      with_downloads.Get(), &ICoreWebView2_4::add_DownloadStarting,
      &ICoreWebView2_4::remove_DownloadStarting,
      [this, desk = std::weak_ptr<Desk>(desk_)](ICoreWebView2* sender,
                                               ICoreWebView2DownloadStartingEventArgs* args) {
        const auto held = desk.lock();
        if (!held) return S_OK;
        ICoreWebView2DownloadOperation* started = nullptr;
        std::optional<std::string> url;
        if (SUCCEEDED(args->get_DownloadOperation(&started)) && started) {
          const auto operation = ComPtr<ICoreWebView2DownloadOperation>::adopt(started);
          url = engine_string([&](LPWSTR* out) { return operation->get_Uri(out); });
        }
        const bool gesture = url && held->record.take(*url, GestureClock::now());
        const auto verdict = download::decide(gesture, held->asking.has_value());
        if (verdict != download::Verdict::ask) {
          std::fprintf(stderr, "casement: a download started by %s was %s\n",
                       page_of(sender).c_str(), std::string(download::describe(verdict)).c_str());
          args->put_Cancel(TRUE);
          return S_OK;
        }
        ICoreWebView2Deferral* deferral = nullptr;
        if (FAILED(args->GetDeferral(&deferral)) || !deferral) {
          args->put_Cancel(TRUE);
          return S_OK;
        }
        // The engine's own dialog stays hidden: ours asks instead.
        args->put_Handled(TRUE);
        // The engine's default path ends in the name it suggests.
        const auto suggested =
            engine_string([&](LPWSTR* out) { return args->get_ResultFilePath(out); });
        held->asking = Asking{ComPtr<ICoreWebView2DownloadStartingEventArgs>(args),
                              ComPtr<ICoreWebView2Deferral>::adopt(deferral),
                              wide(download::suggested_name(suggested.value_or("")))};
        // The dialog runs a message loop of its own, which the engine's handlers must not.
        const bool posted = later_.post([held] {
          const auto path = ask_where_to_save(held->owner, held->asking->name);
          if (auto asking = std::exchange(held->asking, std::nullopt)) answer(*asking, path);
        });
        if (!posted) answer(*std::exchange(held->asking, std::nullopt), std::nullopt);
        return S_OK;
      });
}

}  // namespace casement::win32
