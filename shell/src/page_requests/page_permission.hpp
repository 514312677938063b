#pragma once

#include <string_view>

namespace casement {

enum class Grant { deny, allow };

// Whether pages may use a powerful feature, named as the web platform names it ("geolocation",
// "camera", "microphone", "pointer-lock", ...). The one place that decides: pages get none of
// them until a setting says otherwise. Notifications are the site's to ask for, decided in
// notifications.hpp.
Grant page_permission(std::string_view feature);

}  // namespace casement
