#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace casement::gtk {

// Notes the addresses the user's gestures ask `webview` to load (navigation and new-window
// decisions), for the downloads they lead to. It only observes: connect it before any handler
// that decides, since the first one to decide ends the emission.
void record_gestures(WebKitWebView* webview);

// Downloads `url` as the person asked to in the view's own menu: it asks where to save like a
// download their click started.
void save_for_person(WebKitWebView* webview, const std::string& url);

// Takes every download of `web_context`. One that no gesture asked for, or that comes while a save
// dialog is open, is cancelled before anything is written; any other asks where to save and is
// written only where the user accepted.
void guard_downloads(WebKitWebContext* web_context);

}  // namespace casement::gtk
