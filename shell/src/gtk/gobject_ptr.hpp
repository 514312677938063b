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

}  // namespace casement::gtk

namespace casement::gtk {

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// Owns an error that a GLib call set.
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};

// Owns one reference to a GVariant (a sunk one, or a value a GLib call handed over).
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

}  // namespace casement::gtk
