#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace casement::gtk {

enum class Grant { deny, allow };

// Whether pages may use a powerful feature, named as the web platform names it ("geolocation",
// "notifications", "camera", "microphone", "pointer-lock", ...). The one place that decides:
// pages get none of them until a setting says otherwise.
Grant page_permission(std::string_view feature);

// Answers every permission request and permission-state query of `webview` by page_permission,
// so that neither the engine's defaults (which allow some) nor a prompt ever decide.
void answer_permissions(WebKitWebView* webview);

}  // namespace casement::gtk
