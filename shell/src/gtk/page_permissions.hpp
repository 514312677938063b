#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Answers every permission request and permission-state query of `webview` by page_permission,
// so that neither the engine's defaults (which allow some) nor a prompt ever decide; except
// notifications', which notifications.hpp answers.
void answer_permissions(WebKitWebView* webview);

}  // namespace casement::gtk
