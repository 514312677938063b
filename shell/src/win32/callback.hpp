#pragma once
// COM handler objects made from a function: the engine's completion handlers and event handlers
// each have one Invoke, whose parameters the function takes.

#include "com_ptr.hpp"

#include <atomic>
#include <utility>

namespace casement::win32 {

template <class Interface, class Function, class Signature = decltype(&Interface::Invoke)>
class Callback;

template <class Interface, class Function, class Owner, class... Args>
class Callback<Interface, Function, HRESULT (STDMETHODCALLTYPE Owner::*)(Args...)> final
    : public Interface {
public:
  explicit Callback(Function body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Holds itself while it runs: a body that removes its own registration makes the engine
  // release the handler, which must not go before the body returns.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    AddRef();
    const HRESULT result = body_(args...);
    Release();
    return result;
  }

private:
  ~Callback() = default;

  std::atomic<ULONG> refs_{1};
  Function body_;
};

// A new handler holding one reference, for the caller; what the function captures lives as long
// as the engine keeps the handler.
template <class Interface, class Function>
ComPtr<Interface> callback(Function body) {
  return ComPtr<Interface>::adopt(new Callback<Interface, Function>(std::move(body)));
}

}  // namespace casement::win32
