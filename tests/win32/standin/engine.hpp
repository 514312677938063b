#pragma once
// The stand-in engine's shared pieces: the counts of every reference it hands out and takes, its
// log, and the queue that runs its work later on the UI thread, as the real engine answers.
//
// One engine per process, as with the real one: the host loads the DLL once and everything here
// runs on the thread that first created an environment.

#include "digest.hpp"
#include "standin.hpp"
#include "win32/utf8.hpp"

#include <windows.h>

#include <eventtoken.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <typeinfo>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// Every AddRef and Release the stand-in's objects answered, for the log's last lines; the objects
// alive and the references held on the host's objects are in the record.
struct Ledger {
  std::atomic<long long> add_refs{0}, releases{0};
};

class Log {
public:
  // One fact, tab-separated fields, written at once so that a host that crashes leaves the facts
  // seen so far. Nothing is written when the test named no log file.
  void fact(std::initializer_list<std::string_view> fields);
  // No more facts: the engine is unloaded.
  void close();

private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool opened_ = false;
};

class Scenario;

struct Engine {
  StandInRecord record{};  // the runtime loader test's side channel
  Ledger ledger;
  // The objects alive by kind (their interface), to name what was left behind.
  std::map<std::string, long> alive;
  Log log;
  HWND queue_window = nullptr;
  std::deque<std::function<void()>> queue;
  std::function<void()> limit_reached;
};

Engine& engine();

// Runs `work` later on the UI thread, after the current call has returned.
void post(std::function<void()> work);
// Calls engine().limit_reached on the UI thread once `milliseconds` have passed.
void start_limit(unsigned milliseconds);

// A stand-in object: counts itself alive and every AddRef and Release it answers.
template <class Slots>
class Counted : public Slots {
public:
  Counted() {
    ++engine().record.objects_alive;
    ++engine().alive[typeid(Slots).name()];
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    *out = find(id);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++engine().ledger.add_refs;
    return ++refs_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ++engine().ledger.releases;
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

protected:
  virtual ~Counted() {
    --engine().record.objects_alive;
    --engine().alive[typeid(Slots).name()];
  }
  // This object as the interface `id` names, or null.
  virtual void* find(REFIID id) = 0;

private:
  std::atomic<ULONG> refs_{1};
};

// The object as interface I when `id` names I or one of the interfaces listed after it (the
// versions it derives from).
template <class I, class... Bases>
void* as_if(I* self, REFIID id) {
  if (id == __uuidof(IUnknown) || id == __uuidof(I) || ((id == __uuidof(Bases)) || ...))
    return static_cast<I*>(self);
  return nullptr;
}

// One owned reference to a stand-in object or a host's: a new object's first one is adopted, a
// shared one taken. References on the host's objects are counted in the record.
template <class T>
class Ref {
public:
  Ref() = default;
  static Ref adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  static Ref share(T* object) {
    if (object) object->AddRef();
    return adopt(object);
  }
  Ref(const Ref& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (auto* object = std::exchange(object_, nullptr)) object->Release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // A reference for a caller's out parameter.
  T* give() const {
    if (object_) object_->AddRef();
    return object_;
  }

private:
  T* object_ = nullptr;
};

// A reference held on one of the host's objects, counted while it is held.
template <class T>
class Held {
public:
  Held() = default;
  explicit Held(T* object) : object_(Ref<T>::share(object)) {
    if (object_) ++engine().record.references_held;
  }
  Held(const Held& other) : Held(other.object_.get()) {}
  Held(Held&& other) noexcept = default;
  Held& operator=(Held other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Held() { reset(); }
  void reset() {
    if (object_) --engine().record.references_held;
    object_.reset();
  }
  T* get() const { return object_.get(); }
  T* operator->() const { return object_.get(); }
  explicit operator bool() const { return bool(object_); }

private:
  Ref<T> object_;
};

// The handlers added for one event, by token. Held as IUnknown: an interface pointer is also its
// object's IUnknown pointer, and webview2.hpp only names the handlers of events nobody raises.
template <class Handler>
class Handlers {
public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    token->value = ++next_;
    entries_.push_back({token->value, Held<IUnknown>(reinterpret_cast<IUnknown*>(handler))});
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(entries_, [&](const Entry& entry) { return entry.token == token.value; });
    return S_OK;
  }
  // Calls each handler added so far; a handler may add or remove others while it runs.
  template <class Call>
  void raise(Call call) const {
    auto now = entries_;
    for (const auto& entry : now) call(reinterpret_cast<Handler*>(entry.handler.get()));
  }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

private:
  struct Entry {
    std::int64_t token;
    Held<IUnknown> handler;
  };
  std::vector<Entry> entries_;
  std::int64_t next_ = 0;
};

// Strings as the interfaces pass them.
using casement::win32::utf8;
using casement::win32::wide;
// A copy the caller frees with CoTaskMemFree.
HRESULT give_string(std::wstring_view text, LPWSTR* out);
// Text as a JSON string literal.
std::string json_string(std::string_view text);

// The failure every method answers once its web view is closed.
inline constexpr HRESULT closed_state = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

}  // namespace standin
