#pragma once
// The application-local origin, and which documents speak for it.

#include <span>
#include <string>
#include <string_view>

namespace casement {

// The scheme and host under which the shell serves the asset bundle.
inline constexpr std::string_view local_scheme = "casement";
inline constexpr std::string_view local_origin = "casement://localhost";

// Whether the address lies under the local origin, which must end where the host ends:
// "casement://localhost.example/" is another origin.
bool is_local_address(std::string_view url);

// A document is local when its own origin is exactly the local origin and so is every document
// that frames it: a local page inside another site's frame acts for that site's user interface,
// so it gets nothing a local page would. `ancestors` are the origins of the frames around it,
// innermost first, as the engine reports them.
bool is_local_document(std::string_view origin, std::span<const std::string> ancestors);

// Whether a frame may show a document loaded from `url` with `origin` inside the frames whose
// origins are `ancestors` (as above): the local front end, by its address or its origin, shows
// only where every frame around it is local too, never inside another site's page, where that
// site's buttons could lie over it. Decided from the document's own frames, not from the address
// the window shows, which may already name a page still on its way.
bool may_show_document(std::string_view url, std::string_view origin,
                       std::span<const std::string> ancestors);

}  // namespace casement
