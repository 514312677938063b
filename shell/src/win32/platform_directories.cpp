#include "platform_directories.hpp"

#include "utf8.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace casement::win32 {
namespace {

using Base = PlatformDirectories::Base;

struct FreeText {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

// Windows' folder for each base it has one for; the others (a place for the user's own
// programs, fonts, run-time files, logs) have no counterpart, and temp is no known folder.
const KNOWNFOLDERID* known_folder(Base which) {
  switch (which) {
    case Base::audio: return &FOLDERID_Music;
    case Base::cache:
    case Base::local_data: return &FOLDERID_LocalAppData;
    case Base::config:
    case Base::data: return &FOLDERID_RoamingAppData;
    case Base::document: return &FOLDERID_Documents;
    case Base::download: return &FOLDERID_Downloads;
    case Base::picture: return &FOLDERID_Pictures;
    case Base::public_share: return &FOLDERID_Public;
    case Base::templates: return &FOLDERID_Templates;
    case Base::video: return &FOLDERID_Videos;
    case Base::desktop: return &FOLDERID_Desktop;
    case Base::home: return &FOLDERID_Profile;
    case Base::resource:
    case Base::executable:
    case Base::font:
    case Base::runtime:
    case Base::temp:
    case Base::state: return nullptr;
  }
  return nullptr;
}

std::optional<std::string> known_folder_path(const KNOWNFOLDERID& folder) {
  wchar_t* found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(folder, KF_FLAG_DEFAULT, nullptr, &found);
  std::unique_ptr<wchar_t, FreeText> owned(found);  // freed even when the call failed
  if (FAILED(result) || !found || !*found) return std::nullopt;
  return utf8(found);
}

// Calls that fill a buffer and answer with the length they need when it is too short.
template <class Fill>
std::wstring filled(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(std::size_t(length) + 1);
  }
}

std::optional<std::string> temp_directory() {
  std::wstring path = filled([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();  // keep "C:\" whole
  if (path.empty()) return std::nullopt;
  return utf8(path);
}

std::optional<std::string> executable_directory() {
  std::wstring path = filled([](wchar_t* buffer, DWORD size) -> DWORD {
    const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
    // A full buffer means the name was cut: ask for more.
    return length == size ? size * 2 : length;
  });
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::nullopt;
  path.resize(slash == 2 ? 3 : slash);
  return utf8(path);
}

class KnownFolders final : public PlatformDirectories {
public:
  std::optional<std::string> find(Base which) const override {
    if (which == Base::temp) return temp_directory();
    if (which == Base::resource) return executable_directory();
    const KNOWNFOLDERID* folder = known_folder(which);
    return folder ? known_folder_path(*folder) : std::nullopt;
  }

  std::string current() const override {
    return utf8(filled([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }));
  }
};

}  // namespace

std::unique_ptr<const PlatformDirectories> known_folders() {
  return std::make_unique<KnownFolders>();
}

}  // namespace casement::win32
