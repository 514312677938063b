#pragma once

#include <webkit2/webkit2.h>

namespace casement::gtk {

// The message that asks the web-process extension where a press lands, by the name it knows it.
inline constexpr const char* press_target_message = "casement:press-target";

// Follows where the person's presses on the web view land: for each click, the frames at its
// point, and for each key, the frames that hold the focus, are asked of the page before the page
// sees the press.
void follow_press_frames(WebKitWebView* webview);

// For a request that a person's press led to (`user_gesture`): whether a press went into a frame
// sandboxed without the right to launch (casement::sandbox_allows_launch), or its page could not
// say, since the last such request was decided. Taking it clears it.
bool take_sandboxed_press(WebKitWebView* webview, bool user_gesture);

}  // namespace casement::gtk
