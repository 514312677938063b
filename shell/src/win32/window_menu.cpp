// A window's menu bar and its pop-up menus, built from the core's snapshots.
#include "window.hpp"

#include "utf8.hpp"

#include <cmath>
#include <utility>

namespace casement::win32 {
namespace {

// The page's own editing, run in its main frame's document: WebView2 has no call for the
// engine's editing commands.
std::string editing_script(backend::MenuAction action) {
  using backend::MenuAction;
  const char* command = action == MenuAction::copy         ? "copy"
                        : action == MenuAction::cut        ? "cut"
                        : action == MenuAction::paste      ? "paste"
                        : action == MenuAction::select_all ? "selectAll"
                        : action == MenuAction::undo       ? "undo"
                                                           : "redo";
  return std::string("document.execCommand('") + command + "')";
}

}  // namespace

int NativeWindow::menu_icon_side() const {
  return GetSystemMetricsForDpi(SM_CXSMICON, window_ ? GetDpiForWindow(window_) : 96);
}

std::optional<std::string> NativeWindow::set_menu(std::optional<backend::MenuView> menu,
                                                  backend::MenuActivated activated) {
  if (!window_) return std::string("the window is closed");
  std::optional<MenuBar> next;
  if (menu) {
    auto built = build_menu(*menu, MenuForm::bar, menu_icon_side());
    if (auto* failure = std::get_if<std::string>(&built)) return *failure;
    auto& made = std::get<BuiltMenu>(built);
    AcceleratorTable keys = make_accelerator_table(made.accelerators);
    next = MenuBar{std::move(made), std::move(keys),
                   std::make_shared<const backend::MenuActivated>(std::move(activated))};
  }
  // The old bar is destroyed only once the window no longer shows it.
  SetMenu(window_, next ? next->built.menu.get() : nullptr);
  DrawMenuBar(window_);
  if (menu_bar_ && in_menu_loop_) replaced_in_menu_loop_.push_back(std::move(*menu_bar_));
  menu_bar_ = std::move(next);
  // SetMenu resizes the client area; fitted here too, in case the system sent no WM_SIZE.
  fit_view();
  return std::nullopt;
}

std::optional<std::string> NativeWindow::popup_menu(backend::MenuView menu,
                                                    std::optional<backend::Point> at,
                                                    backend::MenuActivated activated) {
  if (!window_ || !IsWindowVisible(window_)) return std::string("the window is not shown");
  auto built = build_menu(menu, MenuForm::popup, menu_icon_side());
  if (auto* failure = std::get_if<std::string>(&built)) return *failure;
  // A pop-up still waiting is replaced: only the latest is shown.
  const bool waiting = popup_.has_value();
  popup_ = Popup{std::move(std::get<BuiltMenu>(built)), at, std::move(activated)};
  if (!waiting && !PostMessageW(window_, popup_message, 0, 0)) {
    popup_.reset();
    return std::string("the pop-up menu cannot be shown");
  }
  return std::nullopt;
}

void NativeWindow::show_popup() {
  if (!popup_) return;
  // Owned here while the menu's loop runs: the window may go, or another pop-up be asked for.
  Popup popup = *std::exchange(popup_, std::nullopt);
  HWND window = window_;
  POINT point{};
  if (popup.at) {
    const double by = scale();
    point = {static_cast<LONG>(std::lround(popup.at->x * by)),
             static_cast<LONG>(std::lround(popup.at->y * by))};
    ClientToScreen(window, &point);
  } else {
    GetCursorPos(&point);
  }
  // Without the foreground the menu would not close when the person clicks elsewhere.
  SetForegroundWindow(window);
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.built.menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
      point.x, point.y, window, nullptr));
  // Lets the menu's loop wind down before anything else happens in this window.
  PostMessageW(window, WM_NULL, 0, 0);
  // The window may have closed while the menu was open, and this object with it.
  if (!IsWindow(window) || GetWindowLongPtrW(window, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this))
    return;
  if (const MenuCommand* command = find_command(popup.built, chosen))
    choose(*command, popup.activated);
}

void NativeWindow::on_menu_command(UINT command) {
  if (!menu_bar_) return;
  const MenuCommand* found = find_command(menu_bar_->built, command);
  if (!found) return;
  // Copies: the callback may hand a new snapshot, which replaces this very bar.
  const MenuCommand chosen = *found;
  const auto activated = menu_bar_->activated;
  choose(chosen, *activated);
}

void NativeWindow::choose(const MenuCommand& command, const backend::MenuActivated& activated) {
  if (!command.enabled) return;
  if (command.action != backend::MenuAction::none) return act(command.action);
  if (activated) activated(command.id);
}

void NativeWindow::act(backend::MenuAction action) {
  using backend::MenuAction;
  switch (action) {
    case MenuAction::none: break;
    case MenuAction::copy:
    case MenuAction::cut:
    case MenuAction::paste:
    case MenuAction::select_all:
    case MenuAction::undo:
    case MenuAction::redo:
      if (view_) view_->run_script(editing_script(action));
      break;
    case MenuAction::minimize: ShowWindow(window_, SW_MINIMIZE); break;
    case MenuAction::maximize: ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE); break;
    case MenuAction::fullscreen:
      if (before_fullscreen_) leave_fullscreen();
      else enter_fullscreen();
      break;
    // As the person's own close: posted, so that the window is not destroyed under this call.
    case MenuAction::close_window: PostMessageW(window_, WM_CLOSE, 0, 0); break;
    case MenuAction::quit:
      if (application_.quit) application_.quit();
      break;
    case MenuAction::about: {
      const std::wstring name = wide(application_.name);
      MessageBoxW(window_, name.c_str(), (L"About " + name).c_str(), MB_OK | MB_ICONINFORMATION);
      break;
    }
  }
}

bool NativeWindow::translate_accelerator(MSG& message) const {
  return window_ && menu_bar_ && menu_bar_->keys &&
         TranslateAcceleratorW(window_, menu_bar_->keys.get(), &message) != 0;
}

bool NativeWindow::post_menu_key(WPARAM key, LPARAM key_data) const {
  if (!window_ || !menu_bar_) return false;
  // The modifiers as the accelerator table reads them: the thread's key state, Alt also from
  // the message's context code.
  const auto held = [](int modifier) { return GetKeyState(modifier) < 0; };
  BYTE pressed = FVIRTKEY;
  if (held(VK_CONTROL)) pressed |= FCONTROL;
  if (held(VK_SHIFT)) pressed |= FSHIFT;
  if (held(VK_MENU) || (key_data & (LPARAM(1) << 29))) pressed |= FALT;
  for (const ACCEL& row : menu_bar_->built.accelerators) {
    if (row.key != key || row.fVirt != pressed) continue;
    const MenuCommand* command = find_command(menu_bar_->built, row.cmd);
    if (!command || !command->enabled) return false;
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(row.cmd, 1), 0);
    return true;
  }
  return false;
}

void NativeWindow::drop_menus() {
  popup_.reset();
  if (window_ && menu_bar_) SetMenu(window_, nullptr);
  menu_bar_.reset();
  replaced_in_menu_loop_.clear();
}

}  // namespace casement::win32
