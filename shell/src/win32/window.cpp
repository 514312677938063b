/*
 * Creates a top-level window for a web view and runs it from the messages the system sends.
 * Creation has a fixed order: window class, object, hidden window, final size and position, view,
 * then fullscreen and showing. The window procedure finds the object through a pointer kept in the
 * window's user data, and the handlers fit the view to the client area and pass the keyboard to
 * it. A null window_ means the window is gone; closing it and destroying the object both clear the
 * user data and close the view. Sizes in the entry are logical client pixels, scaled to physical
 * ones here.
 */
#include "window.hpp"

#include "desktop.hpp"
#include "system_message.hpp"
#include "utf8.hpp"
#include "window_look.hpp"

#include <dwmapi.h>

#include <cmath>
#include <vector>

namespace casement::win32 {
namespace {

// Rounds to the nearest pixel, halves away from zero: 101 at scale 1.5 is 151.5 and gives 152, and
// -101 gives -152.
int physical(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

DWORD style_of(const WindowConfig& entry) {
  // Without decorations a window is a popup; it keeps its sizing border when resizable.
  DWORD style = entry.decorations ? WS_CAPTION | WS_SYSMENU : WS_POPUP;
  if (entry.resizable) style |= WS_THICKFRAME;
  // The maximize box needs both settings, so a window of fixed size never gets one.
  if (entry.maximizable && entry.resizable) style |= WS_MAXIMIZEBOX;
  if (entry.minimizable) style |= WS_MINIMIZEBOX;
  // Clipping keeps the fill done for WM_ERASEBKGND from painting over child windows.
  return style | WS_CLIPCHILDREN;
}

// Reads the thread's last error, so it must be called before another system call can replace it.
std::string last_error_text(std::string_view what) {
  return std::string(what) + ": " + system_message(GetLastError());
}

// A 32-bit icon from RGBA rows; null when the pixels do not match the size.
HICON make_icon(const RgbaImage& icon) {
  const std::size_t pixels = std::size_t(icon.width) * icon.height;
  // Four bytes a pixel: a 32 by 32 icon needs exactly 4096. The copy below relies on this check to
  // stay inside both buffers.
  if (pixels == 0 || icon.pixels.size() != pixels * 4) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(icon.width);
  header.bV5Height = -static_cast<LONG>(icon.height);  // rows top to bottom
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // The masks apply to a little-endian 32-bit value, so the lowest byte in memory is blue and the
  // third is red.
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  // Windows keeps the channels as B, G, R, A in memory.
  auto* out = static_cast<std::uint8_t*>(bits);
  // Swaps red and blue: the bytes 10, 20, 30, 255 are written as 30, 20, 10, 255.
  for (std::size_t i = 0; i < pixels; ++i) {
    out[i * 4 + 0] = icon.pixels[i * 4 + 2];
    out[i * 4 + 1] = icon.pixels[i * 4 + 1];
    out[i * 4 + 2] = icon.pixels[i * 4 + 0];
    out[i * 4 + 3] = icon.pixels[i * 4 + 3];
  }
  // The alpha channel decides; the mask only has to exist.
  HBITMAP mask = CreateBitmap(static_cast<int>(icon.width), static_cast<int>(icon.height), 1, 1,
                              nullptr);
  // TRUE asks for an icon rather than a cursor, so the two hotspot zeros are ignored.
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON made = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeded.
  // The icon itself belongs to the caller.
  DeleteObject(mask);
  DeleteObject(color);
  return made;
}

// The window's frame around a client area of `client` physical pixels.
SIZE frame_size(SIZE client, HWND window, UINT dpi) {
  // The call grows this rectangle outwards, so left and top turn negative and the size must be
  // taken as a difference. With borders of 8 pixels, a client width of 800 becomes -8 to 808,
  // which is 816.
  RECT area{0, 0, client.cx, client.cy};
  AdjustWindowRectExForDpi(&area, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  return {area.right - area.left, area.bottom - area.top};
}

// The work area leaves out the taskbar, unlike the whole monitor area that fullscreen uses.
RECT work_area_of(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

}  // namespace

void become_dpi_aware() { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }

// The object is made before its window because the window procedure needs it from WM_NCCREATE on.
// A failure to register the class or make the window returns a text; an icon that cannot be made
// only leaves the window without one.
std::variant<std::unique_ptr<NativeWindow>, std::string> NativeWindow::create(
    const WindowConfig& entry, const RgbaImage* icon, HWND owner,
    Browser& browser, Destroyed destroyed, Application application) {
  const auto class_name = register_window_class(entry, &NativeWindow::procedure);
  if (!class_name) return last_error_text("cannot register the window class");
  std::unique_ptr<NativeWindow> self(new NativeWindow(
      entry.label, {entry.min_width, entry.min_height, entry.max_width, entry.max_height},
      std::move(destroyed), std::move(application)));
  if (icon) self->icon_.reset(make_icon(*icon));
  // Set before CreateWindowExW, which already sends messages to handle() before it returns.
  self->theme_ = entry.theme;
  self->always_on_bottom_ = entry.always_on_bottom;
  self->background_ = background_brush(entry);

  // Made hidden where it will be, so that it takes that monitor's DPI, then sized for it.
  const double first_scale =
      monitor_scale(owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                          : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  // One coordinate is enough to count as placed, and the other is then 0: x of 100 without y means
  // 100, 0.
  const bool placed = entry.x || entry.y;
  HWND window = CreateWindowExW(
      extended_style_of(entry), class_name->c_str(), wide(entry.title).c_str(), style_of(entry),
      placed ? physical(entry.x.value_or(0), first_scale) : CW_USEDEFAULT,
      placed ? physical(entry.y.value_or(0), first_scale) : CW_USEDEFAULT, CW_USEDEFAULT,
      CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), self.get());
  if (!window) return last_error_text("cannot make the window " + entry.label);
  // Without a theme of its own, the entry starts with the user's, and WM_SETTINGCHANGE keeps it in
  // step.
  self->show_theme(entry.theme.value_or(user_theme()));
  // Close is greyed in the system menu, which is also where flags() reads whether the window is
  // closable.
  if (!entry.closable)
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (self->icon_) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(self->icon_.get()));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(self->icon_.get()));
  }

  // The DPI is read from the real window, as its monitor may differ from the one first_scale was
  // taken from.
  const UINT dpi = GetDpiForWindow(window);
  const double scale = dpi / base_dpi;
  const SIZE frame = frame_size({physical(entry.width, scale), physical(entry.height, scale)},
                                window, dpi);
  RECT now{};
  GetWindowRect(window, &now);
  POINT position{now.left, now.top};
  if (entry.center) {
    // Centres the whole frame, not the client area. In a work area of 1920 by 1040 at 0, 0, a
    // frame of 816 by 639 goes to 552, 200, the halves being cut to whole pixels. Centring wins
    // over a given x and y.
    const RECT work = work_area_of(owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                                         : MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
    position = {work.left + (work.right - work.left - frame.cx) / 2,
                work.top + (work.bottom - work.top - frame.cy) / 2};
  } else if (placed) {
    position = {physical(entry.x.value_or(0), scale), physical(entry.y.value_or(0), scale)};
  }
  SetWindowPos(window, nullptr, position.x, position.y, frame.cx, frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);

  // The WM_SIZE messages sent so far found no view, so the view has to be fitted by hand once it
  // exists.
  self->view_ = browser.make_view(window, entry);
  self->fit_view();
  // Done after the final placement, since the frame saved here is the one to return to.
  if (entry.fullscreen) self->enter_fullscreen();
  if (entry.visible) {
    ShowWindow(window, entry.maximized ? SW_SHOWMAXIMIZED
                       : entry.focus   ? SW_SHOW
                                       : SW_SHOWNOACTIVATE);
    if (entry.focus) SetForegroundWindow(window);
  }
  return self;
}

NativeWindow::~NativeWindow() {
  // on_destroy() has already nulled window_ when the window was closed first, so there is nothing
  // left to take down. Otherwise, clearing the user data below sends WM_DESTROY to the default
  // procedure, and the destroyed callback is not run.
  if (!window_) return;
  // Nothing of this object may be reached while the system takes the window down.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (view_) view_->close();
  drop_menus();
  DestroyWindow(std::exchange(window_, nullptr));
}

LRESULT CALLBACK NativeWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    // This is the last argument given to CreateWindowExW. Storing it now lets the rest of the
    // creation messages reach the object, WM_NCCREATE itself included.
    auto* self = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Some messages (WM_GETMINMAXINFO) come before WM_NCCREATE.
  if (auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return self->handle(message, w, l);
  return DefWindowProcW(window, message, w, l);
}

LRESULT NativeWindow::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_GETMINMAXINFO:
      limit(*reinterpret_cast<MINMAXINFO*>(l));
      return 0;
    case WM_SIZE:
      // A minimized window has an empty client area, so the view keeps its last size instead of
      // shrinking to nothing.
      if (w != SIZE_MINIMIZED) fit_view();
      return 0;
    case WM_MOVE:
      if (view_) view_->moved();
      return 0;
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's logical size on the new monitor.
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // SetWindowPos leads to WM_SIZE only when the size changes; this call fits the view in
      // either case.
      fit_view();
      return 0;
    }
    case WM_COMMAND:
      // From a menu (0) or an accelerator (1); controls send their own window in `l`.
      if (l == 0 && HIWORD(w) <= 1) {
        on_menu_command(LOWORD(w));
        return 0;
      }
      return DefWindowProcW(window_, message, w, l);
    case WM_ENTERMENULOOP:
      in_menu_loop_ = true;
      return 0;
    case WM_EXITMENULOOP:
      in_menu_loop_ = false;
      replaced_in_menu_loop_.clear();
      return 0;
    case popup_message:
      show_popup();  // this object may be gone now
      return 0;
    case menu_key_message:
      // The answer goes back to the sender: 1 when the key became a menu command, 0 when it did
      // not.
      return post_menu_key(w, l) ? 1 : 0;
    case WM_ACTIVATE: {
      // The system gives the window itself the keyboard; the page takes it on from there.
      const LRESULT result = DefWindowProcW(window_, message, w, l);
      // A nonzero high word means the window is minimized, when the page should not take the
      // keyboard. The default handling comes first because it sets the focus to the window and
      // would otherwise take it back from the view.
      if (LOWORD(w) != WA_INACTIVE && !HIWORD(w) && view_) view_->focus();
      return result;
    }
    case WM_SETFOCUS:
      if (view_) view_->focus();
      return 0;
    case WM_WINDOWPOSCHANGING:
      // Edits the pending change before it is applied, so the window is not raised in between.
      if (always_on_bottom_) keep_at_bottom(*reinterpret_cast<WINDOWPOS*>(l));
      return DefWindowProcW(window_, message, w, l);
    case WM_WINDOWPOSCHANGED: {
      // The default handling of this message is what sends WM_SIZE and WM_MOVE; without it the
      // view would no longer follow the window.
      const LRESULT result = DefWindowProcW(window_, message, w, l);
      if (always_on_bottom_ && window_) return_to_bottom(window_);
      return result;
    }
    case WM_ERASEBKGND: {
      // Without a colour in the entry, the default procedure fills with the class's brush. The 1
      // returned below tells the system that the background is done.
      if (!background_) return DefWindowProcW(window_, message, w, l);
      RECT area{};
      GetClientRect(window_, &area);
      FillRect(reinterpret_cast<HDC>(w), &area, background_.get());
      return 1;
    }
    case WM_SETTINGCHANGE:
      // A title bar without a theme of its own follows the user's.
      if (!theme_ && theme_setting_changed(l)) show_theme(user_theme());
      return DefWindowProcW(window_, message, w, l);
    case WM_CLOSE:
      // DestroyWindow sends WM_DESTROY before it returns, so on_destroy() has run and this object
      // may be gone afterwards; no member may be used here.
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      on_destroy();  // this object may be gone now
      return 0;
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

void NativeWindow::on_destroy() {
  drop_menus();
  // Nulled before the view closes and the callback runs, so that they already see the window as
  // gone. With the user data cleared too, later messages such as WM_NCDESTROY skip this object.
  HWND window = std::exchange(window_, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (view_) view_->close();
  // Moved to a local because the callback may delete this object, and with it the member function
  // object that would still be running.
  auto destroyed = std::move(destroyed_);
  if (destroyed) destroyed(*this);
}

void NativeWindow::show_theme(Theme theme) {
  title_bar_ = theme;
  theme_title_bar(window_, theme);
}

void NativeWindow::fit_view() const {
  // Sizes arrive while the window is being created, before there is a view.
  if (!view_ || !window_) return;
  RECT client{};
  GetClientRect(window_, &client);
  view_->fit(client);
}

void NativeWindow::limit(MINMAXINFO& info) const {
  const UINT dpi = GetDpiForWindow(window_);
  const double scale = dpi / base_dpi;
  // Turns a client limit into the outer size the system tracks. With only a minimum width of 400
  // at scale 1.5, the width becomes 600 plus the frame, while the height keeps the system's value
  // from the fallback.
  const auto frame = [&](std::optional<double> width, std::optional<double> height, POINT fallback) {
    const SIZE size = frame_size({physical(width.value_or(0), scale), physical(height.value_or(0), scale)},
                                 window_, dpi);
    return POINT{width ? size.cx : fallback.x, height ? size.cy : fallback.y};
  };
  if (limits_.min_width || limits_.min_height)
    info.ptMinTrackSize = frame(limits_.min_width, limits_.min_height, info.ptMinTrackSize);
  if (limits_.max_width || limits_.max_height)
    info.ptMaxTrackSize = frame(limits_.max_width, limits_.max_height, info.ptMaxTrackSize);
}

void NativeWindow::enter_fullscreen() {
  // A second call must not replace the saved style and frame with the fullscreen ones.
  if (before_fullscreen_) return;
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  RECT frame{};
  GetWindowRect(window_, &frame);
  before_fullscreen_ = BeforeFullscreen{style, frame};
  // Removes only the caption and sizing border; the other style bits carry over from the current
  // style.
  SetWindowLongPtrW(window_, GWL_STYLE, (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& area = info.rcMonitor;
  // SWP_FRAMECHANGED makes the system work out the frame again, as a style changed through
  // SetWindowLongPtrW has no full effect until then.
  SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void NativeWindow::leave_fullscreen() {
  if (!before_fullscreen_) return;
  // Emptied before the window changes, so messages sent by SetWindowPos find it no longer
  // fullscreen.
  const BeforeFullscreen before = *std::exchange(before_fullscreen_, std::nullopt);
  SetWindowLongPtrW(window_, GWL_STYLE, before.style);
  const RECT& frame = before.frame;
  SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

backend::WindowFlags NativeWindow::flags() const {
  if (!window_) return {};
  // A fullscreen window's own styles are lent to the fullscreen mode: answer with its real ones.
  const LONG_PTR style = before_fullscreen_ ? before_fullscreen_->style
                                            : GetWindowLongPtrW(window_, GWL_STYLE);
  HMENU menu = GetSystemMenu(window_, FALSE);
  // Without a system menu the state is 0, and a menu without the entry gives -1; both count as
  // closable below.
  const UINT close = menu ? GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : 0;
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so decorated compares the whole mask: a
  // border alone is not a title bar.
  return {.fullscreen = before_fullscreen_.has_value(),
          .minimized = IsIconic(window_) != FALSE,
          .maximized = IsZoomed(window_) != FALSE,
          .focused = GetForegroundWindow() == window_,
          .decorated = (style & WS_CAPTION) == WS_CAPTION,
          .resizable = (style & WS_THICKFRAME) != 0,
          .maximizable = (style & WS_MAXIMIZEBOX) != 0,
          .minimizable = (style & WS_MINIMIZEBOX) != 0,
          .closable = close == UINT(-1) || !(close & (MF_GRAYED | MF_DISABLED)),
          .visible = IsWindowVisible(window_) != FALSE,
          .enabled = IsWindowEnabled(window_) != FALSE};
}

std::string NativeWindow::title() const {
  if (!window_) return {};
  // One more for the terminating null. The reported length can exceed the real one, so the text is
  // then cut to the count actually copied: "abc" gets room for 4 and ends at 3.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
  return utf8(text);
}

double NativeWindow::scale() const { return window_ ? window_scale(window_) : 1; }

backend::Rect NativeWindow::outer() const {
  RECT frame{};
  // The visible frame, without the invisible sizing border of Windows 10 and later.
  if (FAILED(DwmGetWindowAttribute(window_, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
    GetWindowRect(window_, &frame);
  return logical(frame, scale());
}

backend::Rect NativeWindow::inner() const {
  RECT client{};
  GetClientRect(window_, &client);
  // A client rectangle starts at 0, 0; mapping its two corners gives its place on the screen.
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return logical(client, scale());
}

std::optional<backend::Monitor> NativeWindow::monitor() const {
  // A hidden window counts as being on no monitor.
  if (!window_ || !IsWindowVisible(window_)) return std::nullopt;
  return describe_monitor(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
}

std::optional<backend::ScreenPoint> NativeWindow::cursor() const {
  POINT at{};
  if (!GetCursorPos(&at)) return std::nullopt;
  HMONITOR under = MonitorFromPoint(at, MONITOR_DEFAULTTONULL);
  // The scale is that of the monitor under the pointer, which need not be the window's; the
  // window's own serves when no monitor is there.
  const double at_scale = under ? monitor_scale(under) : scale();
  return backend::ScreenPoint{logical(at, at_scale), at_scale};
}

void NativeWindow::toggle_maximize() {
  // Entering fullscreen removes the sizing border, so this test also leaves a fullscreen window
  // alone.
  if (!window_ || !(GetWindowLongPtrW(window_, GWL_STYLE) & WS_THICKFRAME)) return;
  ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE);
}

// Windows has no token: the start that asked let this process take the foreground.
void NativeWindow::present(const std::string&) {
  if (!window_) return;
  // Restoring is kept for a minimized window, since SW_RESTORE would also shrink a maximized one.
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
}

}  // namespace casement::win32
