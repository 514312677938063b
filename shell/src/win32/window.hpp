#pragma once
// One top-level Win32 window made from a window entry, holding the web view that fills it.

#include "browser.hpp"
#include "menus.hpp"
#include "window_look.hpp"

#include "image/rgba_image.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace casement::win32 {

// Makes the process per-monitor DPI aware, so that windows are sized and placed in physical
// pixels and each monitor's scale is its own. The image's manifest says nothing about DPI, so it
// is done here, before the first window; a second call changes nothing.
void become_dpi_aware();

// What a window's predefined menu entries reach beyond the window itself.
struct Application {
  std::string name;  // shown by "about"
  std::function<void()> quit;
};

class NativeWindow final : public backend::Window {
public:
  // Called once, while the window is being destroyed and after its view was closed.
  using Destroyed = std::function<void(NativeWindow&)>;

  // Makes the window, its view (from `browser`) and shows it as the entry says. `owner` is the
  // parent window, or null; `icon`, when given, is copied into the window's icon. The text names
  // the failure when the system makes no window.
  static std::variant<std::unique_ptr<NativeWindow>, std::string> create(
      const WindowConfig& entry, const RgbaImage* icon, HWND owner,
      Browser& browser, Destroyed destroyed, Application application);

  // Destroys a window still open without telling anyone (the backend is going).
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  const std::string& label() const { return label_; }
  // Null once the window is destroyed.
  HWND handle() const { return window_; }
  BrowserView& view() const { return *view_; }
  // The theme the window last asked its title bar to be drawn in: the frame does not say.
  std::optional<Theme> title_bar_theme() const { return title_bar_; }

  backend::WindowFlags flags() const override;
  std::string title() const override;
  double scale() const override;
  backend::Rect outer() const override;
  backend::Rect inner() const override;
  std::optional<backend::Monitor> monitor() const override;
  std::optional<backend::ScreenPoint> cursor() const override;
  void toggle_maximize() override;
  void present(const std::string& activation_token) override;
  // The bar sits in the window's frame: the client area, and the view filling it, shrink.
  std::optional<std::string> set_menu(std::optional<backend::MenuView> menu,
                                      backend::MenuActivated activated) override;
  // The menu's own loop runs from a message this posts to the window.
  std::optional<std::string> popup_menu(backend::MenuView menu, std::optional<backend::Point> at,
                                        backend::MenuActivated activated) override;
  // Turns a key press for this window, or a window inside it that this thread's loop sees, into
  // its bar's command; true when it did, and the message is done with.
  bool translate_accelerator(MSG& message) const;
  // The same for a key the view's engine reports (menu_key_message); the command is posted, as
  // the engine waits on the view until it has an answer.
  bool post_menu_key(WPARAM key, LPARAM key_data) const;

private:
  // The entry's limits on the client area, in logical pixels.
  struct Limits {
    std::optional<double> min_width, min_height, max_width, max_height;
  };
  struct DestroyIcon {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
  };
  using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIcon>;

  // The menu bar shown now, with its key combinations.
  struct MenuBar {
    BuiltMenu built;
    AcceleratorTable keys;
    std::shared_ptr<const backend::MenuActivated> activated;
  };
  // A pop-up menu waiting for its message.
  struct Popup {
    BuiltMenu built;
    std::optional<backend::Point> at;
    backend::MenuActivated activated;
  };
  // Where the window stood before it went fullscreen.
  struct BeforeFullscreen {
    LONG_PTR style;
    RECT frame;
  };

  NativeWindow(std::string label, Limits limits, Destroyed destroyed, Application application)
      : label_(std::move(label)), limits_(limits), destroyed_(std::move(destroyed)),
        application_(std::move(application)) {}

  // Posted by popup_menu: the pop-up waiting in popup_ is shown.
  static constexpr UINT popup_message = WM_APP + 1;

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void fit_view() const;
  // The title bar drawn in `theme`.
  void show_theme(Theme theme);
  void limit(MINMAXINFO& info) const;
  void enter_fullscreen();
  void leave_fullscreen();
  void on_destroy();
  // Takes the menus down before the window goes, which would destroy its bar itself.
  void drop_menus();
  int menu_icon_side() const;
  void on_menu_command(UINT command);
  void show_popup();
  // Carries out a chosen entry: its predefined action here, anything else through `activated`.
  void choose(const MenuCommand& command, const backend::MenuActivated& activated);
  void act(backend::MenuAction action);

  const std::string label_;
  const Limits limits_;
  Destroyed destroyed_;
  const Application application_;
  Icon icon_;  // used by the window: declared before it, so it goes after
  HWND window_ = nullptr;
  std::unique_ptr<BrowserView> view_;
  // None while the window is not fullscreen.
  std::optional<BeforeFullscreen> before_fullscreen_;
  std::optional<MenuBar> menu_bar_;
  // Bars replaced while the person had one open: the system's menu loop may still be reading
  // them, so they go when it ends.
  std::vector<MenuBar> replaced_in_menu_loop_;
  bool in_menu_loop_ = false;
  std::optional<Popup> popup_;
  std::optional<Theme> theme_;        // the entry's own; else the title bar follows the user's
  std::optional<Theme> title_bar_;    // what the title bar was last asked to be drawn in
  bool always_on_bottom_ = false;
  Brush background_;                  // the entry's background colour, if it has one
};

}  // namespace casement::win32
