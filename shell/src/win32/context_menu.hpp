#pragma once
// The engine's context menus, with their entries as the core decides them
// (navigation/context_menu.hpp).

#include "com_ptr.hpp"
#include "event_tokens.hpp"
#include "webview2.hpp"

#include "navigation/context_menu.hpp"
#include <casement/opener.hpp>

#include <string_view>

namespace casement::win32 {

// What one of the engine's entries is, read from the name the engine gives it
// (ICoreWebView2ContextMenuItem::get_Name: the entry's English words in lower camel case). An
// entry not named here stays the engine's own.
struct EntryMeaning {
  MenuEntryKind kind = MenuEntryKind::other;
  MenuSubject subject = MenuSubject::none;
};
EntryMeaning entry_meaning(std::wstring_view name);

// Puts `text` on the clipboard as Unicode text on behalf of `owner`; false when it could not.
bool copy_to_clipboard(HWND owner, std::string_view text);

// Makes the context menus of `webview`, in `window`, carry out the core's decisions: an entry
// the core removes goes, a link's "open in new window" becomes "Open Link in Browser" handing
// the link to `launcher`, and its copy entry "Copy Link Address" copying it; the engine's own
// save entries stay, since they ask where to save. Registered in `tokens`. A runtime without
// ICoreWebView2_11 and ICoreWebView2Environment9 (both 1.0.1185.39) keeps the engine's menus.
void offer_context_menu(ICoreWebView2* webview, ComPtr<ICoreWebView2Environment> environment,
                        HWND window, bool devtools, opener::Launcher& launcher,
                        EventTokens& tokens);

}  // namespace casement::win32
