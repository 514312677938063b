#pragma once
// The test's scenario: the pages' part, played step by step against the host once it has first
// navigated. The file named by CASEMENT_STANDIN_SCENARIO holds one step per line, fields
// separated by tabs ("top" names the top document, any other sender a frame made by a `frame`
// step; a source of "-" is the sender's current document):
//
//   limit       <milliseconds>                      the overall limit (default 20000)
//   refuse      <call> <HRESULT, hex>               the engine answers <call> with the failure
//                                                   (scripted_failure), before any step
//   frame       <id> <parent> <source URI> [name]   a frame is created in <parent>
//   frame-gone  <id>                                the frame is destroyed
//   message     <sender> <source> <text>            a web message; waits for a post to <sender>
//   repeat      <count> <sender> <source> <text>    the same, <count> times, one after another
//   request     <sender> <URI> [context number]     a resource request; waits for its answer
//   permission  <URI> <kind number>                 a permission request; waits for its state
//   navigation  <URI> [user]                        the top document navigates; waits
//   download    <URI> [user|-] [file name]          the same, and the answer is a download of that
//                                                   file; waits for the host's DownloadStarting
//   new-window  <URI>                               a new-window request; waits
//   certificate-error <URI> [resource]              the top document's navigation to <URI> (or a
//                                                   resource of the page) meets a certificate the
//                                                   engine cannot verify; waits for the answer
//   process-failed <kind number>                    ProcessFailed of that kind
//   browser-exited [last]                           the browser process ends: the view is closed;
//                                                   the next steps play in the host's next view,
//                                                   or with "last" (the host is to make none) only
//                                                   `close` and `counts`, on its window
//   key         <virtual key> [ctrl] [alt] [shift]  the key pressed and released while the page
//                                                   has the keyboard, the modifiers held
//   wait-script <text>                              waits for the host to run a script holding
//                                                   <text> (a page waiting for an event)
//   window                                          logs the parent window's title and size
//   counts                                          logs the objects alive and references held
//   close                                           WM_CLOSE to the controller's parent window
//   move        <x> <y>                             the parent window moves there (screen pixels)
//
// Once the limit passes, the stand-in logs `timeout` with the step it was on and closes the
// window (or ends the process when there is none), so a test never hangs.

#include <windows.h>

#include <string>

namespace standin {

class WebView;

// Reads the scenario, when the test named one, and starts the limit's clock.
void load_scenario();
// The failure a `refuse` line scripts for `call`, else S_OK: "create-controller" (the call
// itself), "controller" (its completion), "webview" (the controller's get_CoreWebView2),
// "navigate" (the first Navigate).
HRESULT scripted_failure(const std::string& call);
// The host's first navigation has completed in `view`: the steps start.
void first_navigation(WebView& view);
// The host posted `text` to `target` ("top" or a frame's id).
void posted(const std::string& target, const std::string& text);
// The host ran `text` in the top document.
void script_run(const std::string& text);
// `view` is closed: its steps stop.
void view_closed(WebView& view);
// The last lines: the stand-in's objects still alive, the references it still holds on the
// host's objects, and every AddRef and Release its objects answered.
void log_end();

}  // namespace standin
