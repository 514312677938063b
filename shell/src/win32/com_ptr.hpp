#pragma once
// One owned reference to a COM object. mingw-w64's WRL ComPtr is not used: its Attach adds a
// reference where it should adopt one, which leaks every object made with it.

#include <unknwn.h>

#include <cstddef>
#include <utility>

namespace casement::win32 {

template <class T>
class ComPtr {
public:
  ComPtr() = default;
  // Shares `object`: takes a reference of its own.
  ComPtr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller owned, as a new object's first one.
  static ComPtr adopt(T* object) {
    ComPtr owner;
    owner.object_ = object;
    return owner;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(std::nullptr_t) const { return object_ == nullptr; }

  void Reset() {
    if (auto* object = std::exchange(object_, nullptr)) object->Release();
  }

  // The same object through another of its interfaces.
  template <class U>
  HRESULT As(ComPtr<U>* other) const {
    U* found = nullptr;
    const HRESULT result = object_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(&found));
    *other = ComPtr<U>::adopt(found);
    return result;
  }

private:
  T* object_ = nullptr;
};

}  // namespace casement::win32
