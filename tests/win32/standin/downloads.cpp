/*
 * Keeps a host's answers to a starting download and does the file side of it. The setters change
 * the event arguments' state and touch no file. The two free functions work apart from that state:
 * one builds a path in the user's download folder, the other writes a short text as the download's
 * content.
 */
#include "downloads.hpp"

#include <shlobj.h>

#include <filesystem>
#include <fstream>

namespace standin {

namespace {

HRESULT read(bool flag, BOOL* value) {
  if (!value) return E_POINTER;
  *value = flag;
  return S_OK;
}

}  // namespace

HRESULT DownloadStartingArgs::get_Cancel(BOOL* value) { return read(cancel_, value); }
HRESULT DownloadStartingArgs::put_Cancel(BOOL value) {
  cancel_ = value != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR value) {
  // A null path is refused before the assignment, so the earlier path stays in force.
  if (!value) return E_POINTER;
  path_ = value;
  return S_OK;
}
HRESULT DownloadStartingArgs::get_Handled(BOOL* value) { return read(handled_, value); }
HRESULT DownloadStartingArgs::put_Handled(BOOL value) {
  handled_ = value != FALSE;
  return S_OK;
}

std::wstring default_download_path(const std::wstring& name) {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &folder)))
    path = std::wstring(folder) + L"\\" + name;
  // Freed on both outcomes: the pointer starts as null, which CoTaskMemFree accepts. A failed
  // lookup leaves the returned path empty.
  CoTaskMemFree(folder);
  return path;
}

// ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath: "If the directory does not exist,
// it is created"; an existing file is overwritten.
bool save_download(const std::wstring& path, const std::wstring& uri) {
  std::error_code ignored;
  // An error here is dropped because it shows up next: without the folder the stream cannot open,
  // and the result is false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file << "the stand-in's download of " << utf8(uri) << "\n";
  return bool(file);
}

}  // namespace standin
