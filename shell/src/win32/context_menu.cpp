/*
 * Edits the engine's context menu in place each time one is requested. An entry's name is turned
 * into a kind and a subject, the matching address is read from the menu's target, and
 * decide_menu_entry then rules whether the entry stays, goes or gives way to one of the shell's
 * own. A replacement carries a handler that hands the address to the launcher or puts it on the
 * clipboard. The registered handler keeps a raw window handle and launcher pointer, so both have
 * to outlive the registration held in the tokens.
 */
#include "context_menu.hpp"

#include "callback.hpp"
#include "engine_text.hpp"
#include "utf8.hpp"

#include "navigation/launches.hpp"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace casement::win32 {
namespace {

void log_line(LogLevel, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// An empty result means there is no such address. `has` starts FALSE, so a getter that fails
// without writing it reads the same way.
std::string target_address(ICoreWebView2ContextMenuTarget* target, MenuSubject subject) {
  BOOL has = FALSE;
  switch (subject) {
    case MenuSubject::link:
      target->get_HasLinkUri(&has);
      if (!has) return {};
      return engine_string([&](LPWSTR* out) { return target->get_LinkUri(out); }).value_or("");
    case MenuSubject::image:
    case MenuSubject::media:
      // For an image inside a link this gives the image's own address, while the link case above
      // gives where the link leads.
      target->get_HasSourceUri(&has);
      if (!has) return {};
      return engine_string([&](LPWSTR* out) { return target->get_SourceUri(out); }).value_or("");
    case MenuSubject::none:
      break;
  }
  return {};
}

// An entry of the shell's own; the engine lets go of it, and of its handler, with the menu.
ComPtr<ICoreWebView2ContextMenuItem> own_entry(ICoreWebView2Environment9* environment,
                                               std::string_view label,
                                               std::function<void()> chosen) {
  ICoreWebView2ContextMenuItem* made = nullptr;
  if (FAILED(environment->CreateContextMenuItem(wide(label).c_str(), nullptr,
                                                COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND, &made)) ||
      !made)
    return {};
  auto item = ComPtr<ICoreWebView2ContextMenuItem>::adopt(made);
  EventRegistrationToken token{};
  // The handler owns `chosen` and whatever that captured. The local reference ends with this
  // function; the one the item takes on registration keeps the handler alive until the menu goes.
  const auto handler = callback<ICoreWebView2CustomItemSelectedEventHandler>(
      [chosen = std::move(chosen)](ICoreWebView2ContextMenuItem*, IUnknown*) {
        chosen();
        return S_OK;
      });
  // An entry whose choice would reach nobody is dropped here, so the caller keeps the engine's
  // entry instead.
  if (FAILED(item->add_CustomItemSelected(handler.Get(), &token))) return {};
  return item;
}

// Copied into the event handler. `environment` is empty where the runtime lacks that interface;
// `window` and `launcher` are borrowed.
struct MenuContext {
  ComPtr<ICoreWebView2Environment9> environment;
  HWND window;
  bool devtools;
  opener::Launcher* launcher;
};

// The action runs after decide_entries has returned, so it captures values and not `context`
// itself. The caller has already dealt with keep, save and remove; what is not handed to the
// system is copied.
std::function<void()> carry_out(MenuEntryVerdict verdict, std::string address,
                                const MenuContext& context) {
  if (verdict == MenuEntryVerdict::hand_to_system)
    return [launcher = context.launcher, address = std::move(address)] {
      open_in_system(*launcher, address, log_line);
    };
  return [window = context.window, address = std::move(address)] {
    if (!copy_to_clipboard(window, address))
      std::fprintf(stderr, "casement: the link's address could not be copied (Windows error %lu)\n",
                   static_cast<unsigned long>(GetLastError()));
  };
}

void decide_entries(ICoreWebView2ContextMenuRequestedEventArgs* args, const MenuContext& context) {
  ICoreWebView2ContextMenuItemCollection* raw_items = nullptr;
  ICoreWebView2ContextMenuTarget* raw_target = nullptr;
  // The getters hand out a reference, hence adopt below. If either fails, the menu is left as the
  // engine built it.
  if (FAILED(args->get_MenuItems(&raw_items)) || !raw_items) return;
  const auto items = ComPtr<ICoreWebView2ContextMenuItemCollection>::adopt(raw_items);
  if (FAILED(args->get_ContextMenuTarget(&raw_target)) || !raw_target) return;
  const auto target = ComPtr<ICoreWebView2ContextMenuTarget>::adopt(raw_target);

  UINT32 count = 0;
  items->get_Count(&count);
  // From the end, so that an index still names the same entry after one is replaced.
  for (UINT32 i = count; i-- > 0;) {
    // With five entries, removing entry 3 moves entry 4 down to 3, which has been visited already;
    // the next index, 2, has not moved.
    ICoreWebView2ContextMenuItem* raw_item = nullptr;
    if (FAILED(items->GetValueAtIndex(i, &raw_item)) || !raw_item) continue;
    const auto item = ComPtr<ICoreWebView2ContextMenuItem>::adopt(raw_item);
    const auto name = engine_string([&](LPWSTR* out) { return item->get_Name(out); });
    // An entry without a readable name becomes an empty one, which matches nothing and so has
    // neither a subject nor an address.
    const auto meaning = entry_meaning(wide(name.value_or("")));
    std::string address = target_address(target.Get(), meaning.subject);
    const auto verdict = decide_menu_entry(meaning.kind, address, context.devtools);
    if (verdict == MenuEntryVerdict::keep || verdict == MenuEntryVerdict::save) continue;
    if (verdict == MenuEntryVerdict::remove) {
      items->RemoveValueAtIndex(i);
      continue;
    }
    // Without an entry of its own the engine's stays: its new-window request goes through the
    // navigation rules, its copy copies.
    const auto label = menu_entry_label(meaning.kind, meaning.subject);
    if (label.empty() || !context.environment) continue;
    // The new entry is made before the old one is taken out, so a failure cannot leave a gap in
    // the menu.
    const auto own =
        own_entry(context.environment.Get(), label, carry_out(verdict, std::move(address), context));
    if (!own) continue;
    // Removing and inserting at the same index keeps the entry's place and the count, so the
    // loop's remaining indexes hold.
    items->RemoveValueAtIndex(i);
    items->InsertValueAtIndex(i, own.Get());
  }
}

}  // namespace

// The match is exact, case included. An unknown name yields the default kind and subject.
EntryMeaning entry_meaning(std::wstring_view name) {
  if (name == L"openLinkInNewWindow") return {MenuEntryKind::open_elsewhere, MenuSubject::link};
  if (name == L"copyLinkLocation") return {MenuEntryKind::copy_link, MenuSubject::link};
  if (name == L"saveLinkAs") return {MenuEntryKind::save, MenuSubject::link};
  if (name == L"saveImageAs") return {MenuEntryKind::save, MenuSubject::image};
  if (name == L"inspectElement") return {MenuEntryKind::inspect, MenuSubject::none};
  return {};
}

bool copy_to_clipboard(HWND owner, std::string_view text) {
  const std::wstring wide_text = wide(text);
  // The terminator is part of the block: "abc" takes (3 + 1) * 2 = 8 bytes.
  const SIZE_T bytes = (wide_text.size() + 1) * sizeof(wchar_t);
  // SetClipboardData requires movable memory, which has to be locked to get an address to write
  // through.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  if (void* at = GlobalLock(memory)) {
    std::memcpy(at, wide_text.c_str(), bytes);
    GlobalUnlock(memory);
  }
  // Without an owner window EmptyClipboard leaves no owner, and SetClipboardData then fails.
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  // EmptyClipboard must come first: it makes `owner` the clipboard's owner. If it fails, nothing
  // is set and the block is still ours to free.
  const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
  if (!set) GlobalFree(memory);  // the clipboard took it only if set
  // Closed on success and failure alike, since no other window can open the clipboard until then.
  CloseClipboard();
  return set;
}

void offer_context_menu(ICoreWebView2* webview, ComPtr<ICoreWebView2Environment> environment,
                        HWND window, bool devtools, opener::Launcher& launcher,
                        EventTokens& tokens) {
  ComPtr<ICoreWebView2_11> with_menus;
  ComPtr<ICoreWebView2>(webview).As(&with_menus);
  if (!with_menus) return;
  MenuContext context{{}, window, devtools, &launcher};
  // Without the newer environment interface the pointer stays empty: entries can still be removed,
  // but none is replaced.
  if (environment) environment.As(&context.environment);
  tokens.listen(with_menus.Get(), &ICoreWebView2_11::add_ContextMenuRequested,
                &ICoreWebView2_11::remove_ContextMenuRequested,
                [context](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
                  decide_entries(args, context);
                  return S_OK;
                });
}

}  // namespace casement::win32
