/*
 * Supplies the options an engine environment is created with, as COM objects wrapped around plain
 * settings structs. Getters return task-allocated copies or counted references that the caller
 * must free or release, and setters replace what is stored. Each object starts with one reference,
 * which the make functions pass to the ComPtr they return, and deletes itself on its last Release.
 * local_origin_options builds on them to register the local scheme along with the origins allowed
 * to use it.
 */
#include "environment_options.hpp"

#include "url/local_origin.hpp"

#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace casement::win32 {
namespace {

// A copy the caller frees with CoTaskMemFree, as the interfaces require of returned strings.
HRESULT task_string(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  // Room for the terminator as well: "app" takes (3 + 1) * 2 = 8 bytes.
  const auto bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// A text never set is null, not an empty text.
HRESULT task_string(const std::optional<std::wstring>& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  // Success with a null string tells the engine that the option was left unset.
  if (!text) {
    *out = nullptr;
    return S_OK;
  }
  return task_string(*text, out);
}

HRESULT read_flag(bool flag, BOOL* out) {
  if (!out) return E_POINTER;
  *out = flag ? TRUE : FALSE;
  return S_OK;
}

// An array the caller frees with CoTaskMemFree; zero elements come back as a null array.
template <class T>
HRESULT task_array(std::size_t count, T** out) {
  *out = nullptr;
  // Answered before allocating, so a null array with S_OK means empty and a null from the
  // allocator below can only mean that memory ran out.
  if (count == 0) return S_OK;
  *out = static_cast<T*>(CoTaskMemAlloc(count * sizeof(T)));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The count of the objects below, which delete themselves when it reaches zero.
class RefCount {
public:
  // Both return the count after the change, as AddRef and Release report it.
  ULONG add() { return ++count_; }
  ULONG release() { return --count_; }

private:
  // Starts at one for the creator, so a new object must be adopted, not shared. Atomic, so that
  // references may be taken and dropped on different threads.
  std::atomic<ULONG> count_{1};
};

// One custom scheme as the engine reads it. It owns its settings, so nothing passed in has to
// outlive the call.
class CustomSchemeRegistration final : public ICoreWebView2CustomSchemeRegistration {
public:
  explicit CustomSchemeRegistration(SchemeRegistration scheme) : scheme_(std::move(scheme)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(ICoreWebView2CustomSchemeRegistration)) {
      *out = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
      // The pointer handed out is a reference of its own, which the caller must release.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because the counter is gone once the object has deleted itself.
    const auto left = refs_.release();
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* value) override {
    return task_string(scheme_.scheme, value);
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
    return read_flag(scheme_.treat_as_secure, value);
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) override {
    // Any nonzero BOOL counts as true; the getter then answers exactly TRUE.
    scheme_.treat_as_secure = value != FALSE;
    return S_OK;
  }
  // The caller frees each string and then the array. The count is written only on success, and for
  // an empty list it is 0 beside a null array.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (!count || !origins) return E_POINTER;
    const auto& wanted = scheme_.allowed_origins;
    if (auto result = task_array(wanted.size(), origins); FAILED(result)) return result;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (auto result = task_string(wanted[i], &(*origins)[i]); FAILED(result)) {
        // Undoes a half-filled array: if the third string fails, strings 0 and 1 are freed, then
        // the array itself. The failed slot owns nothing.
        for (std::size_t done = 0; done < i; ++done) CoTaskMemFree((*origins)[done]);
        CoTaskMemFree(*origins);
        *origins = nullptr;
        return result;
      }
    }
    *count = static_cast<UINT32>(wanted.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 count, LPCWSTR* origins) override {
    // A null array is accepted with a count of zero, which clears the list.
    if (count > 0 && !origins) return E_INVALIDARG;
    // Gathered aside first, so a null element refuses the whole call and leaves the previous list
    // as it was.
    std::vector<std::wstring> copied;
    for (UINT32 i = 0; i < count; ++i) {
      if (!origins[i]) return E_INVALIDARG;
      copied.emplace_back(origins[i]);
    }
    scheme_.allowed_origins = std::move(copied);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
    return read_flag(scheme_.has_authority_component, value);
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) override {
    scheme_.has_authority_component = value != FALSE;
    return S_OK;
  }

private:
  // Private, so the object can only live on the heap and end through Release.
  ~CustomSchemeRegistration() = default;

  RefCount refs_;
  SchemeRegistration scheme_;
};

// Two interfaces on one object. Each base brings its own IUnknown methods, but a single set of
// overrides and one counter serve both, so a reference taken through either keeps the whole object
// alive.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions,
                                 public ICoreWebView2EnvironmentOptions4 {
public:
  EnvironmentOptions(EnvironmentSettings settings,
                     std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> schemes)
      : settings_(std::move(settings)), schemes_(std::move(schemes)) {}

  // The first base stands for the object's identity as IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    // The two bases sit at different addresses within the object, so every id needs the cast to
    // its own base; a bare `this` would give the caller the wrong method table.
    if (id == __uuidof(IUnknown) || id == __uuidof(ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (id == __uuidof(ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // Reached by both successful branches, so each pointer handed out is counted once.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const auto left = refs_.release();
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return task_string(settings_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return put_text(settings_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return task_string(settings_.language, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    return put_text(settings_.language, value);
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return task_string(settings_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return put_text(settings_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
    return read_flag(settings_.allow_single_sign_on, value);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL value) override {
    settings_.allow_single_sign_on = value != FALSE;
    return S_OK;
  }

  // Each element carries a reference of its own, which the caller releases.
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (!count || !registrations) return E_POINTER;
    // With no schemes this yields a null array and the loop below does not run.
    if (auto result = task_array(schemes_.size(), registrations); FAILED(result)) return result;
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
      (*registrations)[i] = schemes_[i].Get();
      (*registrations)[i]->AddRef();
    }
    *count = static_cast<UINT32>(schemes_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) override {
    if (count > 0 && !registrations) return E_INVALIDARG;
    std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> kept;
    for (UINT32 i = 0; i < count; ++i) {
      if (!registrations[i]) return E_INVALIDARG;
      // Built from a raw pointer, the ComPtr takes a reference of its own; the caller keeps its.
      // If a later element is null, leaving the function releases those gathered so far.
      kept.emplace_back(registrations[i]);
    }
    // The registrations held until now are released here, after the new ones have been secured.
    schemes_ = std::move(kept);
    return S_OK;
  }

private:
  ~EnvironmentOptions() = default;

  // Null unsets the text again.
  static HRESULT put_text(std::optional<std::wstring>& field, LPCWSTR value) {
    // An empty string is stored as a text that was set, which the getter returns as an empty
    // string and not as null.
    field = value ? std::optional<std::wstring>(value) : std::nullopt;
    return S_OK;
  }

  RefCount refs_;
  EnvironmentSettings settings_;
  std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> schemes_;
};

// Widens char by char, which is right for ASCII alone: a two-byte UTF-8 letter would come out as
// two unrelated characters.
std::wstring widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

ComPtr<ICoreWebView2CustomSchemeRegistration> make_scheme_registration(SchemeRegistration scheme) {
  // The object is born with one reference. Sharing it instead would raise the count to two, and it
  // would never reach zero.
  return ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(
      new CustomSchemeRegistration(std::move(scheme)));
}

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(
    EnvironmentSettings settings, std::vector<SchemeRegistration> schemes) {
  std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> registrations;
  // `schemes` is this function's own copy, so its strings can be moved out. The order of the
  // registrations follows the list.
  for (auto& scheme : schemes) registrations.push_back(make_scheme_registration(std::move(scheme)));
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(
      new EnvironmentOptions(std::move(settings), std::move(registrations)));
}

ComPtr<ICoreWebView2EnvironmentOptions> local_origin_options(
    std::wstring runtime_version, std::vector<std::wstring> other_origins) {
  // The local origin comes first and is present even when no others are given; two others make a
  // list of three.
  std::vector<std::wstring> allowed{widen(local_origin)};
  for (auto& origin : other_origins) allowed.push_back(std::move(origin));
  EnvironmentSettings settings;
  // The remaining settings keep their defaults.
  settings.target_compatible_browser_version = std::move(runtime_version);
  // With an authority component, addresses of the scheme have a host, so scheme and host together
  // can form an origin.
  return make_environment_options(
      std::move(settings),
      {{.scheme = widen(local_scheme),
        .has_authority_component = true,
        .treat_as_secure = true,
        .allowed_origins = std::move(allowed)}});
}

}  // namespace casement::win32
