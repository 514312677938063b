#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace casement::gtk {

// A web context that keeps what sites store in the application's own folders (site_folders):
// cookies in the engine's SQLite store and the sites' storage in the data folder, the HTTP cache
// in the cache folder. The caller owns the reference.
WebKitWebContext* site_data_context(std::string_view identifier);

}  // namespace casement::gtk
