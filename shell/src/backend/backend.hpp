#pragma once
// The seam between Casement's portable core and a platform backend (GTK + WebKitGTK on Linux,
// Win32 + WebView2 on Windows). A backend writes exactly what is declared here: everything else
// (the command groups' arguments and answers, events, the policy, the bundle, page-script order,
// navigation and download decisions) lives in the core and reaches the backend only through this
// header.
//
// Geometry crosses the seam in the platform's logical pixels with the scale that turns them into
// physical ones; pages get physical pixels, converted once in the core.

#include <casement/builder.hpp>
#include <casement/config.hpp>
#include <casement/context.hpp>
#include "bridge/dispatcher.hpp"
#include <casement/opener.hpp>
#include <casement/plugin.hpp>

#include "backend/platform_directories.hpp"
#include "image/rgba_image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace casement {
struct DecodedInvoke;  // bridge/invoke_message.hpp
class WindowRegistry;  // shell/window_registry.hpp
}

namespace casement::backend {

struct Point {
  int x = 0, y = 0;
};
struct Size {
  int width = 0, height = 0;
};
struct Rect {
  Point position;
  Size size;
};

struct Monitor {
  std::optional<std::string> name;
  Rect area;       // logical pixels, on the virtual screen
  Rect work_area;  // the area without panels and task bars
  double scale = 1;
};

// A point on the screen with the scale of the monitor it is on.
struct ScreenPoint {
  Point position;
  double scale = 1;
};

// The yes/no facts of one window, as the window manager has them now.
struct WindowFlags {
  bool fullscreen = false, minimized = false, maximized = false, focused = false;
  bool decorated = false, resizable = false, maximizable = false, minimizable = false;
  bool closable = false, visible = false, enabled = false;
};

// A key a combination may name. Letters, digits and function keys run in order; the named keys
// after them each have a row in every backend's table, and each backend's test checks it binds
// every key here: one it could not would drop the combination without a word.
enum class AcceleratorKey : std::uint8_t {
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit_0, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24,
  enter, tab, space, escape, backspace, del, insert, home, end, page_up, page_down, up, down,
  left, right, plus, minus, comma, period, slash, semicolon, quote, backquote, backslash,
  bracket_left, bracket_right, equal
};

// Each key's name as pages write it, in the order of AcceleratorKey.
inline constexpr std::array<std::string_view, 87> accelerator_key_names{
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
    "Enter", "Tab", "Space", "Escape", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "Up", "Down", "Left", "Right", "Plus", "Minus", "Comma", "Period",
    "Slash", "Semicolon", "Quote", "Backquote", "Backslash", "BracketLeft", "BracketRight",
    "Equal"};
static_assert(accelerator_key_names.size() == std::size_t(AcceleratorKey::equal) + 1);

// How a menu that shows names (the desktop's tray menus, Windows' letters and F keys) writes it.
constexpr std::string_view key_name(AcceleratorKey key) {
  return accelerator_key_names[static_cast<std::size_t>(key)];
}
// 'A'..'Z' or '0'..'9' for a letter or digit key; none for the others.
constexpr std::optional<char> key_character(AcceleratorKey key) {
  if (key > AcceleratorKey::digit_9) return std::nullopt;
  return key_name(key)[0];
}
// 1..24 for F1..F24; 0 for the others.
constexpr int function_key_number(AcceleratorKey key) {
  if (key < AcceleratorKey::f1 || key > AcceleratorKey::f24) return 0;
  return static_cast<int>(key) - static_cast<int>(AcceleratorKey::f1) + 1;
}

// A key combination shown beside a menu entry and, in a window's menu bar, bound to it.
struct Accelerator {
  bool control = false, shift = false, alt = false, super = false;
  AcceleratorKey key = AcceleratorKey::a;
};

// What a predefined menu entry does; the backend does it itself, and the page hears nothing.
enum class MenuAction {
  none, copy, cut, paste, select_all, undo, redo, minimize, maximize, fullscreen, close_window,
  quit, about
};

// One entry of a menu as it is to be shown: a snapshot, which the core hands again whenever the
// menu changes.
struct MenuEntry {
  enum class Kind { item, check, submenu, separator };
  Kind kind = Kind::item;
  std::string id;  // what the activation callback is given
  std::string text;
  bool enabled = true;
  bool checked = false;  // check entries
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const RgbaImage> icon;  // none when null
  MenuAction action = MenuAction::none;
  std::vector<MenuEntry> children;  // submenus
};
struct MenuView {
  std::vector<MenuEntry> entries;
};
// Called with the id of the entry a person chose (never for predefined entries).
using MenuActivated = std::function<void(const std::string& id)>;

// A press on a tray icon, as the desktop reports it: which button, and where on the screen (the
// desktop's own coordinates; some give none and say 0, 0).
struct TrayClick {
  enum class Button { left, middle, right };
  Button button = Button::left;
  Point position;
};
using TrayClicked = std::function<void(const TrayClick& click)>;

// What a tray icon shows when it is made.
struct TrayIconSettings {
  std::string id;  // the application's own name for it
  std::shared_ptr<const RgbaImage> icon;  // none when null
  std::optional<std::string> tooltip;
  std::optional<std::string> title;
  bool menu_on_left_click = true;  // a left click opens the menu rather than reporting a click
};

// An icon in the desktop's status area (the system tray). It leaves the desktop when destroyed.
class TrayIcon {
public:
  virtual ~TrayIcon() = default;
  virtual void set_icon(std::shared_ptr<const RgbaImage> icon) = 0;
  // The menu the icon opens; none leaves it without one. Predefined entries do their own work
  // where it makes sense without a window (quit, about) and nothing otherwise.
  virtual void set_menu(std::optional<MenuView> menu, MenuActivated activated) = 0;
  virtual void set_tooltip(std::optional<std::string> tooltip) = 0;
  virtual void set_title(std::optional<std::string> title) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void set_menu_on_left_click(bool on_left) = 0;
};

// One top-level window made from a window entry.
class Window {
public:
  virtual ~Window() = default;
  virtual WindowFlags flags() const = 0;
  virtual std::string title() const = 0;
  virtual double scale() const = 0;
  // The window with its frame, and its client area, both on the screen.
  virtual Rect outer() const = 0;
  virtual Rect inner() const = 0;
  // The monitor the window is on; none before it is shown.
  virtual std::optional<Monitor> monitor() const = 0;
  // The pointer, with the scale of the monitor under it (the window's own when none is).
  virtual std::optional<ScreenPoint> cursor() const = 0;
  // Maximizes a resizable window, or restores it when it is maximized.
  virtual void toggle_maximize() = 0;
  // Brings the window to the front with the keyboard focus: shown, restored when minimized.
  // `activation_token` is what the desktop gave the start that asked for it (empty when none),
  // without which a desktop may refuse the focus to a program that was not clicked.
  virtual void present(const std::string& activation_token) = 0;
  // Shows `menu` as the window's menu bar above its web view, in place of the one before; none
  // removes the bar. The failure text when the platform shows no menus.
  virtual std::optional<std::string> set_menu(std::optional<MenuView> menu, MenuActivated activated) = 0;
  // Pops `menu` up at `at` (logical pixels of the client area) or at the pointer; returns at once.
  virtual std::optional<std::string> popup_menu(MenuView menu, std::optional<Point> at,
                                                MenuActivated activated) = 0;
};

// One web view, inside a window.
class Webview {
public:
  virtual ~Webview() = default;
  virtual std::string window_label() const = 0;  // of the window holding it
  // Where it is inside its window's client area.
  virtual Rect bounds() const = 0;
  virtual double scale() const = 0;
  // Opens the inspector or closes it; false when the web view's devtools are off.
  virtual bool toggle_devtools() = 0;
  virtual void load(const std::string& url) = 0;
  // Runs a script in the main frame's current document; nothing comes back.
  virtual void run_script(const std::string& script) = 0;
};

// A window just made, with the web view that fills it; the web view lives as long as the window.
// The window is taken down when this goes, without a word to the host.
struct NewWindow {
  std::unique_ptr<Window> window;
  Webview* webview = nullptr;
};

// What the core gives a backend. It outlives the backend.
class Host {
public:
  virtual ~Host() = default;
  virtual const AppContext& context() const = 0;
  // The pixels of the context's window icon, decoded once at start, which every window shows;
  // null when there is none. They outlive every window.
  virtual const RgbaImage* window_icon() const = 0;
  // The scripts every frame runs before the page's own, in order, the global script interface
  // first. A script with a gate runs only in documents that the policy lets call that command
  // (`caller_rule` of the web view's window decides from the document's origin and address).
  virtual const std::vector<PageScript>& page_scripts() const = 0;
  // Where links and pop-ups that navigation rules hand to the system go.
  virtual opener::Launcher& launcher() = 0;
  // A message from a frame of `webview`, as the core read it (decode_invoke), with the origin and
  // address the engine reports for that frame; `reply` answers that frame only, at once for a
  // malformed message and otherwise when the call settles.
  virtual void receive_call(std::string_view webview, std::variant<DecodedInvoke, std::string> message,
                            std::function<void(const Answer& answer)> reply) = 0;
  // The web view's main frame committed a new document; the old one is gone.
  virtual void document_committed(std::string_view webview) = 0;
  // The window `label` was closed (by a person, or by its page) and its web view with it; the
  // host drops the NewWindow it holds for it, which may happen inside this call.
  virtual void window_closed(std::string_view label) = 0;
  // The windows and web views made so far, by label.
  virtual const WindowRegistry& windows() const = 0;
  // The application was started again while this process runs; the new start has ended. The
  // token is the one the desktop gave that start (empty when none).
  virtual void started_again(const std::string& activation_token) = 0;
};

// Another process of this application (the same identifier, the same user) is running: it was
// asked to show itself, and this start ends with status 0 without a window.
struct AlreadyRunning {};

// A platform: its event loop, windows and web views. It serves the bundle (`Host::context()`)
// under the application-local origin, injects the page scripts, routes frames' calls to
// `Host::receive_call` and hands navigations, new-window requests, downloads and permission requests
// to the portable decisions (navigation/navigation.hpp, download/download.hpp,
// page_requests/page_permission.hpp).
class Backend {
public:
  virtual ~Backend() = default;

  // Runs the event loop until quit; returns the status given to quit.
  virtual int run() = 0;
  virtual void quit(int status) = 0;
  // Why the loop ended, when it ended because the start-up failed after the loop had begun (a
  // web view the engine would not make): the start then fails as when the backend is not made.
  virtual std::optional<RunError> start_failure() const { return std::nullopt; }

  // Makes a window and its web view (labelled like the window) from the entry, shown as the
  // entry says, with nothing loaded yet, owned by `parent` (one this backend made) when given;
  // or why the platform could not make it.
  virtual std::variant<NewWindow, std::string> create_window(const WindowConfig& entry,
                                                             Window* parent) = 0;

  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual Theme theme() const = 0;

  // The user's and the system's directories, for the path group.
  virtual std::unique_ptr<const PlatformDirectories> directories() const = 0;

  // A new icon in the desktop's status area, or why the desktop cannot show one. `clicked` is
  // called for presses on the icon itself as long as the icon lives.
  virtual std::variant<std::unique_ptr<TrayIcon>, std::string> create_tray_icon(
      TrayIconSettings settings, TrayClicked clicked) = 0;
};

}  // namespace casement::backend
