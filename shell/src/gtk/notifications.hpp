#pragma once
// Notifications from the site: its requests answered by the core's decision (page_requests/
// notifications.hpp) and by the person in a bar above the page, the answers kept in the
// application's data folder, and the notifications shown by the desktop's notification service
// (org.freedesktop.Notifications on the session bus).

#include "native_window.hpp"

#include <casement/config.hpp>

#include <webkit2/webkit2.h>

namespace casement::gtk {

// Makes `context` answer its web views' notification requests for the application `config`
// describes, for as long as it lives: each new web process learns the kept answers, so that the
// site's pages read them (Notification.permission) before they ask. A context that keeps no
// answers (an incognito window's) asks every time and writes nothing.
void serve_notifications(WebKitWebContext* context, const Config& config, bool keeps_answers);

// Answers the notification requests and permission queries of `window`'s web view, whose context
// serve_notifications set up, and shows its notifications on the desktop.
void follow_notifications(NativeWindow& window);

}  // namespace casement::gtk
