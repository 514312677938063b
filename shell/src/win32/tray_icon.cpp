#include "tray_icon.hpp"

#include "menu_icon.hpp"
#include "menus.hpp"
#include "system_message.hpp"
#include "utf8.hpp"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace casement::win32 {
namespace {

constexpr wchar_t window_class_name[] = L"CasementTrayIcon";

bool register_window_class(WNDPROC procedure) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = window_class_name;
  return RegisterClassExW(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The tooltip as the taskbar's fixed field holds it: cut short, never inside a surrogate pair.
void copy_tip(const std::optional<std::string>& tooltip, wchar_t (&field)[128]) {
  std::wstring text = tooltip ? wide(*tooltip) : std::wstring();
  std::size_t length = std::min(text.size(), std::size(field) - 1);
  if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
  std::memcpy(field, text.data(), length * sizeof(wchar_t));
  field[length] = L'\0';
}

}  // namespace

IconHandle make_tray_icon(const RgbaImage& image, int side) {
  // Scaled as menu icons are, then back to the straight alpha that 32-bit icons hold.
  auto pixels = menu_icon_pixels(image, side);
  for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
    const unsigned alpha = pixels[at + 3];
    for (std::size_t channel = 0; channel < 3; ++channel)
      pixels[at + channel] = static_cast<std::uint8_t>(
          alpha == 0 ? 0 : std::min(255u, (pixels[at + channel] * 255u + alpha / 2) / alpha));
  }
  Bitmap color = make_bitmap(pixels, side);
  if (!color) return nullptr;
  // The alpha channel decides what shows; the mask is only required to be there.
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>((side + 15) / 16 * 2 * side));
  Bitmap mask(CreateBitmap(side, side, 1, 1, zeros.data()));
  if (!mask) return nullptr;
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.get();
  info.hbmColor = color.get();
  return IconHandle(CreateIconIndirect(&info));  // copies the bitmaps
}

NotifyIcon::NotifyIcon(backend::TrayIconSettings settings, backend::TrayClicked clicked,
                       Application application)
    : shows_(std::move(settings)), clicked_(std::move(clicked)),
      application_(std::move(application)) {}

std::variant<std::unique_ptr<NotifyIcon>, std::string> NotifyIcon::create(
    backend::TrayIconSettings settings, backend::TrayClicked clicked, Application application) {
  if (!register_window_class(procedure))
    return "cannot register the tray icon's window class: " + system_message(GetLastError());
  std::unique_ptr<NotifyIcon> icon(
      new NotifyIcon(std::move(settings), std::move(clicked), std::move(application)));
  // A hidden top-level window: message-only windows miss the taskbar's broadcast.
  if (!CreateWindowExW(WS_EX_TOOLWINDOW, window_class_name, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                       nullptr, GetModuleHandleW(nullptr), icon.get()))
    return "cannot make the tray icon's window: " + system_message(GetLastError());
  icon->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  // An elevated process would otherwise not hear it from the taskbar.
  if (icon->taskbar_created_)
    ChangeWindowMessageFilterEx(icon->window_, icon->taskbar_created_, MSGFLT_ALLOW, nullptr);
  icon->remake_icon();
  if (!icon->add()) return std::string("the taskbar did not take the tray icon");
  return icon;
}

NotifyIcon::~NotifyIcon() {
  NOTIFYICONDATAW gone = data(0);
  Shell_NotifyIconW(NIM_DELETE, &gone);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

LRESULT CALLBACK NotifyIcon::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* icon = static_cast<NotifyIcon*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    icon->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
  }
  auto* icon = reinterpret_cast<NotifyIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!icon) return DefWindowProcW(window, message, wparam, lparam);
  return icon->handle(message, wparam, lparam);
}

LRESULT NotifyIcon::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  using Button = backend::TrayClick::Button;
  if (message == callback_message) {
    // Version 4: the event in the low word, the press's screen point in wparam.
    const POINT at{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)};
    switch (LOWORD(lparam)) {
      case NIN_SELECT:
      case NIN_KEYSELECT: pressed(Button::left, at); break;
      case WM_MBUTTONUP: pressed(Button::middle, at); break;
      case WM_CONTEXTMENU: pressed(Button::right, at); break;
      default: break;
    }
    return 0;
  }
  // Sent when the taskbar is made again (Explorer restarted) or its DPI changed: the icon is gone
  // from it, and its size may have changed.
  if (taskbar_created_ != 0 && message == taskbar_created_) {
    remake_icon();
    add();
    return 0;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

NOTIFYICONDATAW NotifyIcon::data(UINT flags) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = icon_id;
  data.uFlags = flags;
  data.uCallbackMessage = callback_message;
  data.hIcon = icon_.get();
  copy_tip(shows_.tooltip, data.szTip);
  data.dwState = visible_ ? 0 : NIS_HIDDEN;
  data.dwStateMask = NIS_HIDDEN;
  return data;
}

bool NotifyIcon::add() {
  NOTIFYICONDATAW added = data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP | NIF_STATE);
  if (!Shell_NotifyIconW(NIM_ADD, &added)) return false;
  // Without it the taskbar sends the old messages, which carry no point and no keyboard's press.
  NOTIFYICONDATAW version = data(0);
  version.uVersion = NOTIFYICON_VERSION_4;
  return Shell_NotifyIconW(NIM_SETVERSION, &version) != FALSE;
}

// Not checked: a taskbar that is being made again adds the icon anew when it is there.
void NotifyIcon::modify(UINT flags) {
  NOTIFYICONDATAW changed = data(flags);
  Shell_NotifyIconW(NIM_MODIFY, &changed);
}

void NotifyIcon::remake_icon() {
  const int side = GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(window_));
  icon_ = shows_.icon ? make_tray_icon(*shows_.icon, side) : nullptr;
}

void NotifyIcon::set_icon(std::shared_ptr<const RgbaImage> icon) {
  shows_.icon = std::move(icon);
  // The old icon goes only once the taskbar shows the new one.
  IconHandle old = std::move(icon_);
  remake_icon();
  modify(NIF_ICON);
}

void NotifyIcon::set_menu(std::optional<backend::MenuView> menu, backend::MenuActivated activated) {
  menu_ = std::move(menu);
  activated_ = std::make_shared<const backend::MenuActivated>(std::move(activated));
}

void NotifyIcon::set_tooltip(std::optional<std::string> tooltip) {
  shows_.tooltip = std::move(tooltip);
  modify(NIF_TIP | NIF_SHOWTIP);
}

// The notification area shows no title.
void NotifyIcon::set_title(std::optional<std::string> title) { shows_.title = std::move(title); }

void NotifyIcon::set_visible(bool visible) {
  visible_ = visible;
  modify(NIF_STATE);
}

void NotifyIcon::set_menu_on_left_click(bool on_left) { shows_.menu_on_left_click = on_left; }

void NotifyIcon::pressed(backend::TrayClick::Button button, POINT at) {
  using Button = backend::TrayClick::Button;
  // As a status notifier host does: the menu, where there is one, on the right button, and on the
  // left one when asked; the page hears of the other presses.
  if (menu_ && (button == Button::right || (button == Button::left && shows_.menu_on_left_click)))
    return show_menu(at);
  if (clicked_) clicked_(backend::TrayClick{button, {at.x, at.y}});
}

void NotifyIcon::show_menu(POINT at) {
  auto built = build_menu(*menu_, MenuForm::popup,
                          GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(window_)));
  if (!std::holds_alternative<BuiltMenu>(built)) return;  // no one to tell
  // Owned here while the menu's loop runs: a new menu, or the icon's end, may come in it.
  const BuiltMenu menu = std::get<BuiltMenu>(std::move(built));
  const auto activated = activated_;
  HWND window = window_;
  // Without the foreground the menu would not close when the person clicks elsewhere.
  SetForegroundWindow(window);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  const auto chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu.menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | align, at.x, at.y,
      window, nullptr));
  // Lets the menu's loop wind down before anything else happens in this window.
  PostMessageW(window, WM_NULL, 0, 0);
  if (!IsWindow(window) || GetWindowLongPtrW(window, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this))
    return;
  const MenuCommand* command = find_command(menu, chosen);
  if (!command) {
    // Dismissed: the keyboard's focus goes back to the notification area.
    NOTIFYICONDATAW focus = data(0);
    Shell_NotifyIconW(NIM_SETFOCUS, &focus);
    return;
  }
  if (!command->enabled) return;
  if (command->action != backend::MenuAction::none) return act(command->action);
  if (*activated) (*activated)(command->id);
}

// Only what makes sense without a window: the others do nothing here.
void NotifyIcon::act(backend::MenuAction action) const {
  if (action == backend::MenuAction::quit && application_.quit) return application_.quit();
  if (action == backend::MenuAction::about) {
    const std::wstring name = wide(application_.name);
    MessageBoxW(nullptr, name.c_str(), (L"About " + name).c_str(), MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace casement::win32
