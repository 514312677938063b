#pragma once

#include <glib-object.h>

#include <memory>

namespace casement::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Shares one reference among copies (for callbacks that must be copyable).
template <typename T>
std::shared_ptr<T> share_ref(T* object) {
  return std::shared_ptr<T>(static_cast<T*>(g_object_ref(object)), GObjectUnref{});
}

}  // namespace casement::gtk
