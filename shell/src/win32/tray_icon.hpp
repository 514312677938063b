#pragma once
// A tray icon in the taskbar's notification area (Shell_NotifyIconW, version 4), with the hidden
// window that hears of presses on it and of the taskbar being made again.

#include "backend/backend.hpp"
#include "window.hpp"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace casement::win32 {

struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;

// The image as an icon `side` pixels square (straight, not premultiplied, alpha); null when it has
// no pixels or the system makes none.
IconHandle make_tray_icon(const RgbaImage& image, int side);

class NotifyIcon final : public backend::TrayIcon {
public:
  // What the taskbar sends the window for presses on the icon.
  static constexpr UINT callback_message = WM_APP + 1;
  // Each icon has a window of its own, so one id serves them all.
  static constexpr UINT icon_id = 1;

  // Adds the icon to the taskbar, or says why it cannot. `application` is what the menu's quit
  // and about reach.
  static std::variant<std::unique_ptr<NotifyIcon>, std::string> create(
      backend::TrayIconSettings settings, backend::TrayClicked clicked, Application application);
  // Takes the icon off the taskbar.
  ~NotifyIcon() override;
  NotifyIcon(const NotifyIcon&) = delete;
  NotifyIcon& operator=(const NotifyIcon&) = delete;

  // The window the taskbar sends presses to.
  HWND window() const { return window_; }

  void set_icon(std::shared_ptr<const RgbaImage> icon) override;
  void set_menu(std::optional<backend::MenuView> menu, backend::MenuActivated activated) override;
  void set_tooltip(std::optional<std::string> tooltip) override;
  void set_title(std::optional<std::string> title) override;
  void set_visible(bool visible) override;
  void set_menu_on_left_click(bool on_left) override;

private:
  NotifyIcon(backend::TrayIconSettings settings, backend::TrayClicked clicked,
             Application application);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  // The icon's data as the taskbar takes it, with the parts `flags` names.
  NOTIFYICONDATAW data(UINT flags) const;
  // Adds the icon and asks for version 4's messages; false when the taskbar refuses.
  bool add();
  void modify(UINT flags);
  void remake_icon();
  void pressed(backend::TrayClick::Button button, POINT at);
  void show_menu(POINT at);
  void act(backend::MenuAction action) const;

  backend::TrayIconSettings shows_;
  backend::TrayClicked clicked_;
  Application application_;
  std::optional<backend::MenuView> menu_;
  // Shared with a menu open at the time, which a new one may replace.
  std::shared_ptr<const backend::MenuActivated> activated_;
  bool visible_ = true;
  UINT taskbar_created_ = 0;
  IconHandle icon_;  // shown by the taskbar: declared before the window, so it goes after
  HWND window_ = nullptr;
};

}  // namespace casement::win32
