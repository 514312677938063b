#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Text fields of `web_context`'s pages are checked in the languages of the desktop's locale
// (spelling_languages), with the engine's guesses in their context menu.
void check_spelling(WebKitWebContext* web_context);

}  // namespace casement::gtk
