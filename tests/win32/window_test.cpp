// The Win32 backend's windows under wine, on a virtual display: each made from a window entry
// with a fake web view, read back through the seam, and taken down by the system's own close.

#include "win32/backend.hpp"
#include "win32/tray_icon.hpp"

#include "shell/window_registry.hpp"

#include "bridge/invoke_message.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The thread's keyboard as if exactly `keys` were held down.
bool hold(const std::vector<BYTE>& keys) {
  // The high bit of a key's byte marks it as down. The table starts zeroed, so keys held by an
  // earlier call are released by the next one, and a caller that is done sends a zeroed table
  // itself. It changes the calling thread's state alone, which is the thread that later runs the
  // loop.
  BYTE state[256]{};
  for (BYTE key : keys) state[key] = 0x80;
  return SetKeyboardState(state);
}

using casement::AppContext;
using casement::WindowConfig;
using casement::backend::Accelerator;
using casement::backend::AcceleratorKey;
using casement::backend::MenuAction;
using casement::backend::MenuEntry;
using casement::backend::MenuView;
using casement::backend::Point;
using casement::backend::Rect;
using casement::backend::WindowFlags;
using casement::win32::Browser;
using casement::win32::BrowserView;
using casement::win32::Win32Backend;

// What happened, in order, across the views and the host.
using Log = std::vector<std::string>;

// A web view that records what its window asks of it. Calls whose order matters across objects go
// to the shared log, while the rest are kept per view: the latest fitted rectangle is
// `fits.back()`, and `focused` and `moves` are counters that tests compare before and after an
// action.
class FakeView final : public BrowserView {
public:
  // The log is held by reference, so it has to outlive the view. The fixture declares it ahead of
  // the host and the backend for that reason.
  FakeView(std::string label, Log& log) : label_(std::move(label)), log_(log) {}
  std::vector<RECT> fits;
  std::vector<std::string> scripts;
  int focused = 0;
  int moves = 0;

  void fit(const RECT& client) override { fits.push_back(client); }
  void moved() override { ++moves; }
  void focus() override { ++focused; }
  // Written to the shared log and not counted, because tests check that a view's close comes
  // before the host's "gone" line for the same label.
  void close() override { log_.push_back("close " + label_); }
  std::string window_label() const override { return label_; }
  Rect bounds() const override { return {}; }
  double scale() const override { return 1; }
  bool toggle_devtools() override { return false; }
  void load(const std::string&) override {}
  void run_script(const std::string& script) override { scripts.push_back(script); }

private:
  std::string label_;
  Log& log_;
};

class FakeBrowser final : public Browser {
public:
  explicit FakeBrowser(Log& log) : log_(log) {}
  // Views outlive their windows here, so a test can read them after the close.
  std::vector<std::pair<HWND, FakeView*>> made;

  // The new view's ownership goes to the caller. The list keeps a plain pointer beside the window
  // handle, which is how `view_of` later finds the view that belongs to a window.
  std::unique_ptr<BrowserView> make_view(HWND window, const WindowConfig& entry) override {
    auto view = std::make_unique<FakeView>(entry.label, log_);
    made.emplace_back(window, view.get());
    return view;
  }

private:
  Log& log_;
};

// Answers a request before the call returns, with a text in place of opening anything, so nothing
// outside the test process is started.
class NoLauncher final : public casement::opener::Launcher {
public:
  void open_url(std::string_view, Done done) override { done("not in this test"); }
  void open_path(std::string_view, Done done) override { done("not in this test"); }
  void reveal_item_in_dir(std::string_view, Done done) override { done("not in this test"); }
};

// The backend's other side: it supplies the icon and page scripts that the backend asks for, owns
// the registry of windows, and logs what the backend reports when a window closes. The backend
// holds a reference to it, so the host must be destroyed after the backend.
class FakeHost final : public casement::backend::Host {
public:
  explicit FakeHost(Log& log) : log_(log) {}
  AppContext context_;
  // Empty means `window_icon` answers null. A test that wants an icon sets this before it creates
  // the window.
  std::optional<casement::RgbaImage> icon;
  // Called once the registry has become empty. Tests use it to call the backend's `quit`, since
  // otherwise `run` would go on waiting with no window left to close.
  std::function<void()> on_last_window;

  const AppContext& context() const override { return context_; }
  // The pointer leads into the optional itself, so it holds until `icon` is assigned again or the
  // host goes.
  const casement::RgbaImage* window_icon() const override { return icon ? &*icon : nullptr; }
  const std::vector<casement::PageScript>& page_scripts() const override { return scripts_; }
  casement::opener::Launcher& launcher() override { return launcher_; }
  void receive_call(std::string_view, std::variant<casement::DecodedInvoke, std::string>,
                    std::function<void(const casement::Answer&)>) override {}
  void document_committed(std::string_view) override {}
  // As the shell does: the window's web views go, and with the last window the loop.
  void window_closed(std::string_view label) override {
    // The window has to leave the registry before the check for emptiness below, or the last
    // window would still be counted and "last" would not be logged.
    for (const auto& webview : registry.forget(label)) log_.push_back("gone " + webview);
    if (registry.empty()) {
      log_.push_back("last");
      if (on_last_window) on_last_window();
    }
  }
  const casement::WindowRegistry& windows() const override { return registry; }
  void started_again(const std::string&) override {}

  casement::WindowRegistry registry;

private:
  Log& log_;
  std::vector<casement::PageScript> scripts_;
  NoLauncher launcher_;
};

// Vintrel's main window.
WindowConfig vintrel_main() {
  // The base entry that tests copy and change. It asks to be centred, so the test that places a
  // window by `x` and `y` clears `center` first.
  WindowConfig entry;
  entry.label = "main";
  entry.title = "Vintrel";
  entry.width = 1280;
  entry.height = 800;
  entry.center = true;
  return entry;
}

// Turns an entry's logical length into the pixels that the Win32 calls report. Halves round away
// from zero: 90 at a scale of 1.25 is 112.5 and gives 113.
int physical(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

// Builds the backend around a fake browser and a fake host, and offers lookups by label. Members
// are destroyed in reverse order, so the backend goes before the host and the log it reports to;
// the destructor's body clears the registry earlier still, while the backend is alive.
class Win32Windows : public testing::Test {
protected:
  Win32Windows() {
    auto fake = std::make_unique<FakeBrowser>(log);
    // The plain pointer must be taken before the move below, which leaves `fake` null.
    browser = fake.get();
    backend = std::make_unique<Win32Backend>(host, std::move(fake));
  }
  // The windows go before the backend that made them, as in the shell.
  ~Win32Windows() override { host.registry.clear(); }
  // The shell's end: its windows go without a word to it, then the backend.
  void shut_down() {
    // Clearing the registry destroys the windows directly, without passing through
    // `window_closed`, so their views log "close" but no "gone" follows. The destructor clears
    // again later, which does nothing to an empty registry.
    host.registry.clear();
    backend.reset();
  }

  // Makes a window and hands it to the host, as the shell does; the backend's failure, if any.
  std::optional<std::string> create_window(const WindowConfig& entry,
                                           const std::optional<std::string>& parent) {
    // The parent is named by its label and looked up here, so it must have been created earlier:
    // an unknown label gives null, the same as having no parent.
    auto made = backend->create_window(entry, parent ? host.registry.window(*parent) : nullptr);
    // The result holds either a message or the new window. The message is tested first, so the
    // `std::get` below can rely on the other alternative.
    if (auto* failure = std::get_if<std::string>(&made)) return *failure;
    host.registry.add(entry.label, std::get<casement::backend::NewWindow>(std::move(made)));
    return std::nullopt;
  }
  casement::backend::Window* made_window(std::string_view label) { return host.registry.window(label); }
  casement::backend::Webview* made_webview(std::string_view label) {
    return host.registry.webview(label);
  }
  HWND handle(std::string_view label) {
    // There is no check for null, so the label must belong to a window that is still registered.
    // Tests that look at a window after its close save the handle beforehand. The downcast holds
    // because the registry is filled from the Win32 backend alone.
    return static_cast<casement::win32::NativeWindow*>(made_window(label))->handle();
  }

  FakeView* view_of(HWND window) {
    // Matched by handle and not by label, so the answer ties a view to the window it was made for;
    // null means that the browser made none for it.
    for (auto& [made_for, view] : browser->made)
      if (made_for == window) return view;
    return nullptr;
  }

  RECT client(HWND window) {
    // A client rectangle starts at 0, 0, so callers read its right and bottom edges directly as
    // width and height, in physical pixels.
    RECT area{};
    GetClientRect(window, &area);
    return area;
  }

  // The order of these members matters: the host and the fake views keep references to the log,
  // and the backend keeps one to the host, so each of them is built after what it refers to and
  // destroyed before it.
  Log log;
  FakeHost host{log};
  FakeBrowser* browser = nullptr;
  std::unique_ptr<Win32Backend> backend;
};

TEST_F(Win32Windows, MainWindowHasTheEntrysTitleAndSizeAndItsViewFillsIt) {
  auto entry = vintrel_main();
  entry.title = "Vintrel \xe2\x80\x94 \xc3\x84nderungen \xe2\x9c\x93";  // em dash, A umlaut, check mark
  create_window(entry, std::nullopt);

  ASSERT_EQ(host.registry.windows(), std::vector<std::string>{"main"});
  EXPECT_EQ(host.registry.webviews(), std::vector<std::string>{"main"});
  auto* window = made_window("main");
  ASSERT_NE(window, nullptr);
  // Compares the registered web view with the object the fake browser handed out, which shows that
  // the backend passed on that very view and did not wrap it.
  EXPECT_EQ(made_webview("main"), view_of(handle("main")));
  EXPECT_EQ(made_window("other"), nullptr);
  EXPECT_EQ(made_webview("other"), nullptr);

  EXPECT_EQ(window->title(), entry.title);
  const double scale = window->scale();
  ASSERT_GT(scale, 0);
  const RECT area = client(handle("main"));
  // The entry's size is the client area's and not the frame's. The system reports it in physical
  // pixels, so 1280 at a scale of 1.25 would be 1600 here, while `inner` below gives 1280 at
  // whatever scale.
  EXPECT_EQ(area.right - area.left, physical(1280, scale));
  EXPECT_EQ(area.bottom - area.top, physical(800, scale));
  const Rect inner = window->inner();
  EXPECT_EQ(inner.size.width, 1280);
  EXPECT_EQ(inner.size.height, 800);

  // The view was fitted to the client area as it is now.
  FakeView* view = view_of(handle("main"));
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->fits.empty());
  EXPECT_TRUE(EqualRect(&view->fits.back(), &area));

  // The frame holds the client area.
  const Rect outer = window->outer();
  // The comparisons allow equality because a frame may add nothing on some sides; what must hold
  // is that no edge of the client area lies outside the frame.
  EXPECT_LE(outer.position.x, inner.position.x);
  EXPECT_LE(outer.position.y, inner.position.y);
  EXPECT_GE(outer.position.x + outer.size.width, inner.position.x + inner.size.width);
  EXPECT_GE(outer.position.y + outer.size.height, inner.position.y + inner.size.height);
}

TEST_F(Win32Windows, ResizingRefitsTheView) {
  create_window(vintrel_main(), std::nullopt);
  HWND window = handle("main");
  // The size given here is the outer frame's in physical pixels, and the zero position is ignored
  // because of SWP_NOMOVE. The client area therefore ends up narrower than 700, and that smaller
  // rectangle is what the view must have been given.
  SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  const RECT area = client(window);
  ASSERT_LT(area.right, 700);  // the frame took its part
  EXPECT_TRUE(EqualRect(&view_of(window)->fits.back(), &area));
}

// The engine is told of every move of its window, which it does not watch itself.
TEST_F(Win32Windows, MovingTellsTheView) {
  create_window(vintrel_main(), std::nullopt);
  HWND window = handle("main");
  FakeView* view = view_of(window);
  RECT frame{};
  GetWindowRect(window, &frame);
  // Making and showing the window may already have counted moves, so the test looks at the
  // difference. SWP_NOSIZE keeps the call a pure move, which has to reach the view exactly once.
  const int before = view->moves;
  SetWindowPos(window, nullptr, frame.left + 40, frame.top + 30, 0, 0,
               SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(view->moves, before + 1);
}

// Moved to a monitor of another DPI, the window takes the frame the system suggests for it, and
// the view fills the new client area in physical pixels.
TEST_F(Win32Windows, ANewDpiTakesTheSuggestedFrameAndRefitsTheView) {
  auto entry = vintrel_main();
  entry.width = 600;
  entry.height = 400;
  create_window(entry, std::nullopt);
  HWND window = handle("main");
  // Only a per-monitor aware window is told of a new DPI, and sized in physical pixels.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window)),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  RECT frame{};
  GetWindowRect(window, &frame);
  // 144 DPI is one and a half times the usual 96, hence the factor of 3/2: a frame 616 wide is
  // suggested as 924. The shift by 10 and 20 makes sure that the position is taken over as well as
  // the size.
  const RECT suggested{frame.left + 10, frame.top + 20,
                       frame.left + 10 + (frame.right - frame.left) * 3 / 2,
                       frame.top + 20 + (frame.bottom - frame.top) * 3 / 2};
  // The message carries the new DPI in both halves of wparam and a pointer to the suggested frame
  // in lparam. It is sent and not posted, so the local rectangle is still alive while the window
  // reads it.
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(window, &now);
  EXPECT_TRUE(EqualRect(&now, &suggested));
  const RECT area = client(window);
  // The frame grew by half, so its client area must be wider than the entry's 600 at the scale the
  // window reports. An exact width would depend on how thick the borders are.
  EXPECT_GT(area.right, physical(600, made_window("main")->scale()));
  EXPECT_TRUE(EqualRect(&view_of(window)->fits.back(), &area));
}

TEST_F(Win32Windows, CentredWindowSitsInTheMiddleOfItsMonitorsWorkArea) {
  create_window(vintrel_main(), std::nullopt);
  RECT frame{};
  GetWindowRect(handle("main"), &frame);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the structure's size is filled in first.
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(handle("main"), MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT& work = info.rcWork;
  // The gaps on both sides may differ by one pixel when the free space is odd: a work area of 1600
  // and a frame of 1295 leave 305, which splits into 152 and 153.
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

TEST_F(Win32Windows, PlacedWindowStandsWhereTheEntrySays) {
  auto entry = vintrel_main();
  // Centring is switched off so that the position decides. The coordinates are logical and mean
  // the frame's corner, not the client area's: 120 at a scale of 1.25 puts the frame at pixel 150.
  entry.center = false;
  entry.width = 400;
  entry.height = 300;
  entry.x = 120;
  entry.y = 90;
  create_window(entry, std::nullopt);
  const double scale = made_window("main")->scale();
  RECT frame{};
  GetWindowRect(handle("main"), &frame);
  EXPECT_EQ(frame.left, physical(120, scale));
  EXPECT_EQ(frame.top, physical(90, scale));
}

// The facts the window manager reports, as an entry asks for them. `focused` depends on the
// display's window manager and `enabled` is never set by an entry: neither is compared.
struct FlagCase {
  const char* name;
  std::function<void(WindowConfig&)> change;
  WindowFlags expected;
};

constexpr WindowFlags plain{.decorated = true, .resizable = true, .maximizable = true,
                            .minimizable = true, .closable = true, .visible = true,
                            .enabled = true};

// The flags come in by value, so the shared `plain` stays as it is and a table row needs to name
// just what differs.
WindowFlags with(WindowFlags flags, const std::function<void(WindowFlags&)>& change) {
  change(flags);
  return flags;
}

// Turns the flags into the names of those that are on, so that a failed comparison prints words.
// Decorated and visible alone give "decorated visible". `focused` is not in the list and so cannot
// cause a difference.
std::string describe(const WindowFlags& f) {
  std::string out;
  const std::pair<const char*, bool> facts[] = {
      {"fullscreen", f.fullscreen}, {"minimized", f.minimized},   {"maximized", f.maximized},
      {"decorated", f.decorated},   {"resizable", f.resizable},   {"maximizable", f.maximizable},
      {"minimizable", f.minimizable}, {"closable", f.closable}, {"visible", f.visible},
      {"enabled", f.enabled}};
  for (const auto& [name, on] : facts)
    if (on) out += std::string(out.empty() ? "" : " ") + name;
  return out;
}

TEST_F(Win32Windows, FlagsFollowTheEntry) {
  // Apart from the first row, which changes nothing, a row turns one setting of the entry. Taking
  // away resizing also takes away maximizing, so that row expects two flags to be off; the others
  // expect a single flag to differ.
  const FlagCase cases[] = {
      {"as made", [](WindowConfig&) {}, plain},
      {"not resizable", [](WindowConfig& e) { e.resizable = false; },
       with(plain, [](WindowFlags& f) { f.resizable = f.maximizable = false; })},
      {"not visible", [](WindowConfig& e) { e.visible = false; },
       with(plain, [](WindowFlags& f) { f.visible = false; })},
      {"no decorations", [](WindowConfig& e) { e.decorations = false; },
       with(plain, [](WindowFlags& f) { f.decorated = false; })},
      {"not closable", [](WindowConfig& e) { e.closable = false; },
       with(plain, [](WindowFlags& f) { f.closable = false; })},
      {"not minimizable", [](WindowConfig& e) { e.minimizable = false; },
       with(plain, [](WindowFlags& f) { f.minimizable = false; })},
      {"not maximizable", [](WindowConfig& e) { e.maximizable = false; },
       with(plain, [](WindowFlags& f) { f.maximizable = false; })},
      {"maximized", [](WindowConfig& e) { e.maximized = true; },
       with(plain, [](WindowFlags& f) { f.maximized = true; })},
      {"fullscreen", [](WindowConfig& e) { e.fullscreen = true; },
       with(plain, [](WindowFlags& f) { f.fullscreen = true; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = vintrel_main();
    // The windows of earlier rows stay open and registered, so the case's name serves as a label
    // of its own for each.
    entry.label = c.name;
    c.change(entry);
    create_window(entry, std::nullopt);
    auto* window = made_window(c.name);
    ASSERT_NE(window, nullptr);
    auto flags = window->flags();
    flags.focused = false;
    EXPECT_EQ(describe(flags), describe(c.expected));
  }
}

TEST_F(Win32Windows, HiddenWindowHasNoMonitorAndShownOneHasOneOfTheDesktops) {
  auto hidden = vintrel_main();
  hidden.label = "hidden";
  hidden.visible = false;
  create_window(hidden, std::nullopt);
  create_window(vintrel_main(), std::nullopt);

  // A hidden window answers with no monitor at all, not with the one it would appear on.
  EXPECT_EQ(made_window("hidden")->monitor(), std::nullopt);
  const auto shown = made_window("main")->monitor();
  ASSERT_TRUE(shown.has_value());
  const auto monitors = backend->monitors();
  EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(),
                          [&](const auto& m) { return m.name == shown->name; }));
}

TEST_F(Win32Windows, MonitorsIncludeThePrimaryOne) {
  const auto monitors = backend->monitors();
  ASSERT_FALSE(monitors.empty());
  const auto primary = backend->primary_monitor();
  ASSERT_TRUE(primary.has_value());
  // Name and position are both compared, so the primary monitor must be found in the list as the
  // same screen and not merely as one of the same name.
  EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(), [&](const auto& m) {
    return m.name == primary->name && m.area.position.x == primary->area.position.x &&
           m.area.position.y == primary->area.position.y;
  }));
  // The virtual display's one screen (1600x1000 under xvfb-run) at the origin.
  EXPECT_EQ(primary->area.position.x, 0);
  EXPECT_EQ(primary->area.position.y, 0);
  // Monitor areas are logical like window rectangles, so the screen's 1600 pixels are divided by
  // its scale; at 1.25 the width would be 1280.
  EXPECT_EQ(primary->area.size.width, std::lround(1600 / primary->scale));
  EXPECT_EQ(primary->area.size.height, std::lround(1000 / primary->scale));
  for (const auto& m : monitors) {
    SCOPED_TRACE(m.name.value_or("(no name)"));
    EXPECT_GT(m.scale, 0);
    // The work area is the monitor without its taskbar and docked bars, so it may start later and
    // be smaller, but it must lie inside the monitor and not be empty.
    EXPECT_GE(m.work_area.position.x, m.area.position.x);
    EXPECT_GE(m.work_area.position.y, m.area.position.y);
    EXPECT_LE(m.work_area.size.width, m.area.size.width);
    EXPECT_LE(m.work_area.size.height, m.area.size.height);
    EXPECT_GT(m.work_area.size.width, 0);
  }
}

TEST_F(Win32Windows, SizeLimitsHoldWhenTheWindowIsResized) {
  auto entry = vintrel_main();
  entry.min_width = 600;
  entry.min_height = 400;
  entry.max_width = 1400;
  entry.max_height = 900;
  create_window(entry, std::nullopt);
  HWND window = handle("main");
  const double scale = made_window("main")->scale();

  // Asks for a frame far below the minimum. The limits are logical sizes of the client area, so it
  // is the client rectangle that must come to 600 by 400 times the scale, with the borders added
  // on top.
  SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  RECT area = client(window);
  EXPECT_EQ(area.right, physical(600, scale));
  EXPECT_EQ(area.bottom, physical(400, scale));

  // Now far above the maximum. The limit of 1400 by 900 leaves room on the 1600 by 1000 screen, so
  // it is the entry that stops the growth and not the edge of the display.
  SetWindowPos(window, nullptr, 0, 0, 3000, 3000, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  area = client(window);
  EXPECT_EQ(area.right, physical(1400, scale));
  EXPECT_EQ(area.bottom, physical(900, scale));
}

TEST_F(Win32Windows, ToggleMaximizeMaximizesAndRestoresOnlyResizableWindows) {
  auto fixed = vintrel_main();
  fixed.label = "fixed";
  fixed.resizable = false;
  create_window(vintrel_main(), std::nullopt);
  create_window(fixed, std::nullopt);

  auto* window = made_window("main");
  window->toggle_maximize();
  EXPECT_TRUE(window->flags().maximized);
  window->toggle_maximize();
  EXPECT_FALSE(window->flags().maximized);

  // On a window that cannot be resized the call must change nothing, as the system's own maximize
  // button would be out of use there.
  made_window("fixed")->toggle_maximize();
  EXPECT_FALSE(made_window("fixed")->flags().maximized);
}

TEST_F(Win32Windows, ParentBecomesTheOwner) {
  create_window(vintrel_main(), std::nullopt);
  auto child = vintrel_main();
  child.label = "child";
  create_window(child, "main");
  // GW_OWNER gives the owner of a top-level window. The child is no WS_CHILD window inside the
  // parent: it keeps a frame of its own and is tied to its owner for stacking and closing.
  EXPECT_EQ(GetWindow(handle("child"), GW_OWNER), handle("main"));
  EXPECT_EQ(GetWindow(handle("main"), GW_OWNER), nullptr);
}

// A square icon's colour pixels as B, G, R, A rows from the top; empty when they cannot be read.
std::vector<std::uint8_t> icon_pixels(HICON icon, int side) {
  ICONINFO info{};
  // GetIconInfo makes new copies of the colour and mask bitmaps, which belong to the caller. Both
  // are deleted below, before the row count is checked, so the failing path frees them too.
  if (!GetIconInfo(icon, &info)) return {};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = side;
  // A negative height asks for rows from the top down; with a positive one the first row in the
  // buffer would be the bottom one.
  format.bmiHeader.biHeight = -side;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // Four bytes for each pixel. Rows of 32-bit pixels need no padding, so the pixel at column x and
  // row y starts at (y * side + x) * 4.
  std::vector<std::uint8_t> bgra(std::size_t(side) * std::size_t(side) * 4);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, side, bgra.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (rows != side) return {};
  return bgra;
}

TEST_F(Win32Windows, IconIsTheDefaultWindowIconInWindowsOwnChannelOrder) {
  // One red, one green, one blue and one half-transparent white pixel.
  static constexpr std::array<std::uint8_t, 16> rgba = {255, 0, 0, 255,   0, 255, 0, 255,
                                                        0, 0, 255, 255,   255, 255, 255, 128};
  // The icon has to be in place before the window is created, which is when the window picks it
  // up.
  host.icon = casement::RgbaImage{2, 2, {rgba.begin(), rgba.end()}};
  create_window(vintrel_main(), std::nullopt);

  auto icon = reinterpret_cast<HICON>(SendMessageW(handle("main"), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr);
  // Red and blue change places: red 255, 0, 0, 255 becomes 0, 0, 255, 255. The half-transparent
  // white keeps 255 in its colours beside an alpha of 128, so the colours are not multiplied by
  // the alpha.
  const std::vector<std::uint8_t> expected = {0, 0, 255, 255,   0, 255, 0, 255,
                                              255, 0, 0, 255,   255, 255, 255, 128};
  EXPECT_EQ(icon_pixels(icon, 2), expected);
}

TEST_F(Win32Windows, ClosingTheLastWindowClosesViewsTellsTheHostAndEndsTheLoop) {
  create_window(vintrel_main(), std::nullopt);
  auto second = vintrel_main();
  second.label = "second";
  create_window(second, std::nullopt);
  // The code given to `quit` comes back from `run`. A number other than zero shows that it was
  // carried through and is not a default.
  host.on_last_window = [&] { backend->quit(7); };

  // Posted and not sent, so nothing closes until the loop runs. The queue keeps their order, which
  // is why the log must show the second window gone completely before the main one starts to
  // close.
  PostMessageW(handle("second"), WM_CLOSE, 0, 0);
  PostMessageW(handle("main"), WM_CLOSE, 0, 0);
  EXPECT_EQ(backend->run(), 7);

  EXPECT_EQ(log, (Log{"close second", "gone second", "close main", "gone main", "last"}));
  EXPECT_TRUE(host.registry.windows().empty());
  EXPECT_EQ(made_window("main"), nullptr);
}

TEST_F(Win32Windows, ClosingAnOwnerTakesItsOwnedWindowsWithIt) {
  create_window(vintrel_main(), std::nullopt);
  auto child = vintrel_main();
  child.label = "child";
  create_window(child, "main");
  host.on_last_window = [&] { backend->quit(3); };

  // Only the owner is asked to close. The child gets no message of its own, yet its view must be
  // closed and the host told of it.
  PostMessageW(handle("main"), WM_CLOSE, 0, 0);
  EXPECT_EQ(backend->run(), 3);
  // Windows destroys owned windows before their owner.
  EXPECT_EQ(log, (Log{"close child", "gone child", "close main", "gone main", "last"}));
}

// The engine takes the keyboard only when asked: the view is asked whenever its window is
// shown active or activated again, and not while another window is the active one.
TEST_F(Win32Windows, ViewTakesTheKeyboardWheneverItsWindowIsActivated) {
  create_window(vintrel_main(), std::nullopt);
  HWND main = handle("main");
  FakeView* view = view_of(main);
  ASSERT_NE(view, nullptr);
  EXPECT_GT(view->focused, 0) << "not when shown";

  auto other = vintrel_main();
  other.label = "other";
  create_window(other, std::nullopt);
  // The rest depends on the newer window having become the active one. If it were not, the counts
  // below would say nothing about an inactive window.
  ASSERT_EQ(GetActiveWindow(), handle("other"));
  const int before = view->focused;
  SetFocus(handle("other"));
  EXPECT_EQ(view->focused, before) << "while another window is active";

  // SetActiveWindow returns the window that was active before, or null when it fails, so this also
  // checks that the activation took place.
  ASSERT_NE(SetActiveWindow(main), nullptr);
  EXPECT_GT(view->focused, before) << "not when activated again";
  const int activated = view->focused;
  // The window itself given the keyboard, as after its menu bar had it.
  SetFocus(nullptr);
  // The keyboard was taken away just above because giving it to a window that already has it sends
  // no message, and then the view would not be asked.
  SetFocus(main);
  EXPECT_GT(view->focused, activated) << "not when given the keyboard";
}

TEST_F(Win32Windows, ShellGoingClosesViewsOfOpenWindowsWithoutTellingTheHost) {
  create_window(vintrel_main(), std::nullopt);
  // The handle is saved now because the label can no longer be looked up once the registry has
  // been cleared.
  HWND window = handle("main");
  shut_down();
  // The view's close is the one entry: a "gone" or "last" would mean that the backend had called
  // the host while it was being taken down.
  EXPECT_EQ(log, Log{"close main"});
  EXPECT_FALSE(IsWindow(window));
}

// The entry's class name, taskbar and background shape the window; left out, the shell's own.
TEST_F(Win32Windows, EntrysClassTaskbarAndBackgroundShapeTheWindow) {
  // Each row gives the entry's optional settings and what they should lead to: the window class it
  // was made from and the colour it paints. The first row leaves the settings out and so checks
  // the defaults, with the system's window colour as background.
  const struct {
    const char* label;
    std::optional<std::string> class_name;
    bool skip_taskbar;
    std::optional<casement::Color> background;
    const wchar_t* made_from;
    COLORREF painted;
  } cases[] = {
      {"plain", std::nullopt, false, std::nullopt, L"CasementWindow", GetSysColor(COLOR_WINDOW)},
      {"own", "vintrel-main", true, casement::Color{32, 48, 64, 255}, L"vintrel-main", RGB(32, 48, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto entry = vintrel_main();
    entry.label = c.label;
    entry.window_classname = c.class_name;
    entry.skip_taskbar = c.skip_taskbar;
    entry.background_color = c.background;
    ASSERT_EQ(create_window(entry, std::nullopt), std::nullopt);
    HWND window = handle(c.label);
    wchar_t made_from[64]{};
    GetClassNameW(window, made_from, 64);
    EXPECT_STREQ(made_from, c.made_from);
    // The taskbar leaves tool windows out, unless they ask to be in it.
    const auto extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_EQ((extended & WS_EX_TOOLWINDOW) != 0, c.skip_taskbar);
    // WS_EX_APPWINDOW would force the window onto the taskbar, so it must be missing in both rows,
    // above all in the one that asks to be left out.
    EXPECT_EQ(extended & WS_EX_APPWINDOW, 0);
    // What shows before the engine has painted its first page.
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with the new memory context, which
    // starts out monochrome and would lose the colour being checked.
    HBITMAP pixels = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HGDIOBJ before = SelectObject(canvas, pixels);
    // The window is asked to erase its background into the bitmap. A nonzero answer means that it
    // has painted itself and the system need not do it.
    EXPECT_NE(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0), 0);
    EXPECT_EQ(GetPixel(canvas, 4, 4), c.painted);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(canvas, before);
    DeleteObject(pixels);
    DeleteDC(canvas);
  }
}

// A window always on the bottom stays under the others whatever raises it; another is raised.
TEST_F(Win32Windows, AlwaysOnBottomStaysUnderTheOthers) {
  // The second round uses a plain window to show that the raising calls below really do raise one.
  // Without it, a window that stayed down because those calls had no effect would pass as well.
  for (const bool on_bottom : {true, false}) {
    SCOPED_TRACE(on_bottom ? "always on the bottom" : "a plain window");
    auto first = vintrel_main();
    first.label = "first";
    first.always_on_bottom = on_bottom;
    auto second = vintrel_main();
    second.label = "second";
    ASSERT_EQ(create_window(first, std::nullopt), std::nullopt);
    ASSERT_EQ(create_window(second, std::nullopt), std::nullopt);
    HWND raised = handle("first");
    SetWindowPos(raised, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringWindowToTop(raised);
    SetForegroundWindow(raised);
    // Below the second one: after it in the order from the top.
    bool below = false;
    // Walks down the stacking order from the second window. Meeting the first one on the way means
    // that it lies below; reaching the end without it means that it is above.
    for (HWND next = GetWindow(handle("second"), GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
      below |= next == raised;
    EXPECT_EQ(below, on_bottom);
    // Both rounds use the same labels, so the windows of this round must go before the next
    // begins.
    host.registry.clear();
  }
}

// The title bar is drawn in the window's own theme, else the user's, and follows a change of the
// user's while it has none of its own. Wine's frame does not answer what it was asked
// (DwmGetWindowAttribute), so the window's own record of it is read.
TEST_F(Win32Windows, TitleBarFollowsTheWindowsThemeElseTheUsers) {
  using casement::Theme;
  constexpr wchar_t personalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  const auto choose = [&](DWORD light) {
    RegSetKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
  };
  // 1 stands for light apps and 0 for dark. The value is written before the windows are made,
  // because a window without a theme of its own takes it over at creation.
  choose(1);
  // Windows with a theme of their own expect the same one before and after the user's change; the
  // one without goes from light to dark.
  const struct {
    const char* label;
    std::optional<Theme> own;
    Theme at_first, after_change;
  } cases[] = {
      {"dark", Theme::dark, Theme::dark, Theme::dark},
      {"light", Theme::light, Theme::light, Theme::light},
      {"users", std::nullopt, Theme::light, Theme::dark},
  };
  const auto title_bar = [&](const char* label) {
    return static_cast<casement::win32::NativeWindow*>(made_window(label))->title_bar_theme();
  };
  for (const auto& c : cases) {
    auto entry = vintrel_main();
    entry.label = c.label;
    entry.theme = c.own;
    ASSERT_EQ(create_window(entry, std::nullopt), std::nullopt);
    EXPECT_EQ(title_bar(c.label), c.at_first) << c.label;
  }
  // This changes just the registry. The windows learn of it from a setting message, which is why
  // the title bar is expected to be light still after the first, unrelated one.
  choose(0);
  // Another setting changing says nothing of the theme.
  for (const auto& c : cases)
    SendMessageW(handle(c.label), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
  EXPECT_EQ(title_bar("users"), Theme::light);
  // The area's name in lparam is what marks a change of colours. It goes to the windows with
  // themes of their own too, which have to keep them.
  for (const auto& c : cases)
    SendMessageW(handle(c.label), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  for (const auto& c : cases) EXPECT_EQ(title_bar(c.label), c.after_change) << c.label;
  // Removes the value from the user's registry, so that the choice made here does not colour
  // windows made later.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme");
}

// Menus: snapshots as the core hands them, read back through the system's own menu calls.

MenuEntry item(std::string id, std::string text) {
  MenuEntry entry;
  entry.id = std::move(id);
  entry.text = std::move(text);
  return entry;
}

MenuEntry with_keys(MenuEntry entry, Accelerator keys) {
  entry.accelerator = std::move(keys);
  return entry;
}

MenuEntry disabled(MenuEntry entry) {
  entry.enabled = false;
  return entry;
}

MenuEntry check(std::string id, std::string text, bool checked) {
  MenuEntry entry = item(std::move(id), std::move(text));
  entry.kind = MenuEntry::Kind::check;
  entry.checked = checked;
  return entry;
}

// The id is given a value although the backend acts on the entry itself: should such an entry
// reach the callback by mistake, the id would show up in `chosen`. The text is used twice and so
// is copied, not moved.
MenuEntry predefined(MenuAction action, std::string text) {
  MenuEntry entry = item("predefined " + text, text);
  entry.action = action;
  return entry;
}

MenuEntry separator() {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::separator;
  return entry;
}

MenuEntry submenu(std::string text, std::vector<MenuEntry> children) {
  MenuEntry entry = item("", std::move(text));
  entry.kind = MenuEntry::Kind::submenu;
  entry.children = std::move(children);
  return entry;
}

// One opaque red pixel.
std::shared_ptr<const casement::RgbaImage> red_icon() {
  // A single opaque colour survives scaling and multiplying by alpha unchanged, so each pixel of
  // the finished menu bitmap must be 0, 0, 255, 255 in Windows' order.
  return std::make_shared<const casement::RgbaImage>(casement::RgbaImage{1, 1, {255, 0, 0, 255}});
}

// Reads an entry by its position and gives the raw text as the menu holds it, with doubled
// ampersands and the tab before the keys. Text beyond 255 characters is cut, and a failed read
// gives an empty string.
std::wstring menu_string(HMENU menu, UINT position) {
  wchar_t text[256]{};
  const int length = GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return std::wstring(text, static_cast<std::size_t>(std::max(length, 0)));
}

// The bitmap still belongs to the menu, so callers look at it but do not delete it. Null stands
// both for an entry without a bitmap and for a failed query.
HBITMAP icon_of(HMENU menu, UINT position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_BITMAP;
  return GetMenuItemInfoW(menu, position, TRUE, &info) ? info.hbmpItem : nullptr;
}

// A visible pop-up menu window of this desktop; null when none is shown.
HWND shown_popup() {
  // #32768 is the system's window class for pop-up menus. The search continues from the last one
  // found, since a menu window that exists but is hidden must not hide a visible one behind it.
  for (HWND found = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); found;
       found = FindWindowExW(nullptr, found, L"#32768", nullptr))
    if (IsWindowVisible(found)) return found;
  return nullptr;
}

class Win32Menus : public Win32Windows {
protected:
  Win32Menus() { create_window(vintrel_main(), std::nullopt); }

  // Returns a callback that adds the chosen id to `chosen`, so a test can check both which entries
  // were reported and how often.
  casement::backend::MenuActivated record() {
    return [this](const std::string& id) { chosen.push_back(id); };
  }

  // Looks the window up anew at each call and expects it to be open; after the main window's close
  // there is nothing to refer to.
  casement::backend::Window& window() { return *made_window("main"); }

  std::vector<std::string> chosen;
};

TEST_F(Win32Menus, BarShowsEachEntryOfTheSnapshot) {
  // The texts are plain, and an ampersand in them is meant to be seen. The system would take a
  // single one as the mark of a shortcut letter, so "&File" must arrive in the menu as "&&File".
  const MenuView view{{
      submenu("&File", {with_keys(item("save", "Save & Close"), {.control = true, .shift = true, .key = AcceleratorKey::k}),
                        check("wrap", "Wrap", true), check("spell", "Spelling", false),
                        disabled(item("print", "Print")), separator(),
                        [] { auto e = item("open", "Open"); e.icon = red_icon(); return e; }(),
                        submenu("Recent", {item("one", "One")})}),
      item("help", "Help"),
  }};
  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);

  HMENU bar = GetMenu(handle("main"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(menu_string(bar, 0), L"&&File");
  EXPECT_EQ(menu_string(bar, 1), L"Help");
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);

  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 7);
  // The tab separates the entry's text from its keys, which the system then draws in a column of
  // their own.
  EXPECT_EQ(menu_string(file, 0), L"Save && Close\tCtrl+Shift+K");
  const struct {
    UINT position;
    const char* name;
    UINT state;  // of MF_CHECKED, MF_GRAYED, MF_SEPARATOR
  } states[] = {{0, "save", 0},         {1, "wrap", MF_CHECKED}, {2, "spell", 0},
                {3, "print", MF_GRAYED}, {4, "separator", MF_SEPARATOR}, {5, "open", 0}};
  for (const auto& s : states) {
    SCOPED_TRACE(s.name);
    // The result is masked because GetMenuState reports further bits. The submenu at position 6 is
    // not in the table, as the high byte of its state holds its number of entries.
    EXPECT_EQ(GetMenuState(file, s.position, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_SEPARATOR),
              s.state);
  }

  // The icon: a premultiplied 32-bit bitmap at the small-icon size of the window's DPI.
  HBITMAP icon = icon_of(file, 5);
  ASSERT_NE(icon, nullptr);
  DIBSECTION section{};
  // GetObjectW fills the whole DIBSECTION only for a bitmap with directly readable pixels; for
  // another kind it returns the smaller BITMAP size, and the pointer read below would be missing.
  ASSERT_EQ(GetObjectW(icon, sizeof section, &section), int(sizeof section));
  const int side = GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(handle("main")));
  EXPECT_EQ(section.dsBm.bmWidth, side);
  EXPECT_EQ(section.dsBm.bmHeight, side);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  const auto* first = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(first, first + 4), (std::vector<std::uint8_t>{0, 0, 255, 255}));

  HMENU recent = GetSubMenu(file, 6);
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(GetMenuItemCount(recent), 1);
  EXPECT_EQ(menu_string(recent, 0), L"One");
}

TEST_F(Win32Menus, NewSnapshotReplacesTheBarNoneRemovesItAndTheViewFollowsTheClientArea) {
  HWND main = handle("main");
  FakeView* view = view_of(main);
  const RECT bare = client(main);
  const Rect bare_inner = window().inner();

  auto with_icon = item("open", "Open");
  with_icon.icon = red_icon();
  ASSERT_EQ(window().set_menu(MenuView{{submenu("File", {with_icon})}}, record()), std::nullopt);
  HMENU first = GetMenu(main);
  ASSERT_NE(first, nullptr);
  // Both handles are kept so that the test can ask, after the bar has been replaced, whether they
  // still exist.
  HBITMAP first_icon = icon_of(GetSubMenu(first, 0), 0);
  ASSERT_NE(first_icon, nullptr);

  // The bar takes its height from the client area; the view is fitted to what is left.
  const RECT with_bar = client(main);
  EXPECT_LT(with_bar.bottom, bare.bottom);
  EXPECT_EQ(with_bar.right, bare.right);
  EXPECT_TRUE(EqualRect(&view->fits.back(), &with_bar));
  const Rect inner = window().inner();
  EXPECT_GT(inner.position.y, bare_inner.position.y);
  // The bar pushes the top of the client area down while its bottom edge stays, so the frame does
  // not grow to make room for it.
  EXPECT_EQ(inner.position.y + inner.size.height, bare_inner.position.y + bare_inner.size.height);

  ASSERT_EQ(window().set_menu(MenuView{{item("a", "Alpha"), item("b", "Beta")}}, record()),
            std::nullopt);
  HMENU second = GetMenu(main);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  ASSERT_EQ(GetMenuItemCount(second), 2);
  EXPECT_EQ(menu_string(second, 1), L"Beta");
  // The old bar and its icon are gone.
  EXPECT_FALSE(IsMenu(first));
  // GetObjectType gives 0 for a handle that no longer names a drawing object, so the bitmap has
  // been freed and not merely taken out of the menu.
  EXPECT_EQ(GetObjectType(first_icon), 0u);

  ASSERT_EQ(window().set_menu(std::nullopt, {}), std::nullopt);
  EXPECT_EQ(GetMenu(main), nullptr);
  EXPECT_FALSE(IsMenu(second));
  const RECT without_bar = client(main);
  EXPECT_TRUE(EqualRect(&without_bar, &bare));
  EXPECT_TRUE(EqualRect(&view->fits.back(), &bare));
}

TEST_F(Win32Menus, WindowsThatGoTakeTheirMenusAndIconsWithThem) {
  auto kept = vintrel_main();
  kept.label = "kept";
  create_window(kept, std::nullopt);
  auto with_icon = item("open", "Open");
  with_icon.icon = red_icon();
  const MenuView view{{submenu("File", {with_icon})}};
  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);
  ASSERT_EQ(made_window("kept")->set_menu(view, record()), std::nullopt);
  // The handles are collected while both windows are open, because neither can be reached through
  // its window afterwards.
  const HMENU menus[] = {GetMenu(handle("main")), GetMenu(handle("kept"))};
  const HBITMAP icons[] = {icon_of(GetSubMenu(menus[0], 0), 0), icon_of(GetSubMenu(menus[1], 0), 0)};
  ASSERT_NE(icons[0], nullptr);
  ASSERT_NE(icons[1], nullptr);

  // One closed by the system's close, the other open when the backend goes.
  PostMessageW(handle("main"), WM_CLOSE, 0, 0);
  // The quit takes effect after the posted close has been handled. It is needed because the other
  // window stays open, so the host's callback for the last window does not come.
  backend->quit(0);
  EXPECT_EQ(backend->run(), 0);
  ASSERT_EQ(host.registry.windows(), std::vector<std::string>{"kept"});
  shut_down();

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(IsMenu(menus[i]));
    EXPECT_EQ(GetObjectType(icons[i]), 0u);
  }
}

TEST_F(Win32Menus, BarReplacedWhileItsMenuIsOpenGoesOnlyOnceTheMenuCloses) {
  HWND main = handle("main");
  ASSERT_EQ(window().set_menu(MenuView{{submenu("File", {item("open", "Open")})}}, record()),
            std::nullopt);
  HMENU old = GetMenu(main);
  // The menu's loop still dispatches timers: a change from the page arrives then.
  std::optional<bool> old_kept_while_open;
  // Runs from the timer inside the menu's own loop. It stops the timer first so that it runs once,
  // swaps the bar, notes whether the old menu still exists, and then posts Escape to close it.
  // Destroying the old menu at once would pull it from under the loop that is showing it.
  std::function<void()> during = [&] {
    KillTimer(main, 1);
    window().set_menu(MenuView{{item("new", "New")}}, record());
    old_kept_while_open = IsMenu(old) != FALSE;
    PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1);
    backend->quit(0);
  };
  // The timer's procedure is a plain function without captures, so it finds `during` through a
  // property of the window. The property points at a local and is removed below, before that local
  // goes.
  SetPropW(main, L"during the menu", &during);
  SetTimer(main, 1, 20, [](HWND window, UINT, UINT_PTR, DWORD) {
    (*static_cast<std::function<void()>*>(GetPropW(window, L"during the menu")))();
  });
  // As the Alt key does: the bar takes the keyboard.
  PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, 0);
  EXPECT_EQ(backend->run(), 0);
  RemovePropW(main, L"during the menu");

  // An optional is compared so that a timer that did not fire, which leaves it empty, fails as
  // well as an old menu destroyed too early.
  EXPECT_EQ(old_kept_while_open, std::optional<bool>(true));
  EXPECT_FALSE(IsMenu(old));
  EXPECT_EQ(menu_string(GetMenu(main), 0), L"New");
}

// The ids are read from the menu and not assumed, as the backend hands them out. A submenu has
// none: GetMenuItemID answers -1 for it.
UINT command_of(HMENU menu, int position) { return GetMenuItemID(menu, position); }

TEST_F(Win32Menus, ChosenEntryReachesTheCallbackOncePredefinedOnesActThemselves) {
  // What the core does for a check entry: it hands a new snapshot from inside the callback.
  auto replace = [this](const std::string& id) {
    chosen.push_back(id);
    // This destroys or replaces the very menu, and the callback stored for it, while that callback
    // is still running. The backend must not depend on either after the call returns.
    window().set_menu(MenuView{{item("new", "New")}}, record());
  };
  const MenuView view{{submenu("Menu", {item("save", "Save"), disabled(item("print", "Print")),
                                        check("wrap", "Wrap", false)})}};
  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);
  HWND main = handle("main");
  HMENU entries = GetSubMenu(GetMenu(main), 0);
  const UINT save = command_of(entries, 0), print = command_of(entries, 1);

  SendMessageW(main, WM_COMMAND, MAKEWPARAM(save, 0), 0);
  // The system would not let a person choose a disabled entry, but a command can arrive by other
  // ways, so the window has to check the entry itself and drop it.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(print, 0), 0);
  EXPECT_EQ(chosen, std::vector<std::string>{"save"});

  ASSERT_EQ(window().set_menu(view, replace), std::nullopt);
  // A new snapshot makes a new menu, so the entries and their ids must be read again.
  entries = GetSubMenu(GetMenu(main), 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(command_of(entries, 2), 0), 0);
  EXPECT_EQ(chosen, (std::vector<std::string>{"save", "wrap"}));
  EXPECT_EQ(menu_string(GetMenu(main), 0), L"New");
}

TEST_F(Win32Menus, PredefinedEntriesActOnTheWindowAndItsViewWithoutTheCallback) {
  HWND main = handle("main");
  FakeView* view = view_of(main);
  RECT before{};
  GetWindowRect(main, &before);
  // The rows run in order on one window and build on each other: the second fullscreen and the
  // second maximize undo the first, and the frame must return to `before`. Minimizing comes last,
  // as it would disturb the rows that measure the window.
  const struct {
    MenuAction action;
    std::function<void()> expect;
  } cases[] = {
      {MenuAction::copy, [&] { EXPECT_EQ(view->scripts.back(), "document.execCommand('copy')"); }},
      {MenuAction::paste, [&] { EXPECT_EQ(view->scripts.back(), "document.execCommand('paste')"); }},
      {MenuAction::select_all,
       [&] { EXPECT_EQ(view->scripts.back(), "document.execCommand('selectAll')"); }},
      {MenuAction::redo, [&] { EXPECT_EQ(view->scripts.back(), "document.execCommand('redo')"); }},
      {MenuAction::fullscreen, [&] { EXPECT_TRUE(window().flags().fullscreen); }},
      {MenuAction::fullscreen,
       [&] {
         EXPECT_FALSE(window().flags().fullscreen);
         RECT after{};
         GetWindowRect(main, &after);
         EXPECT_TRUE(EqualRect(&after, &before));
       }},
      {MenuAction::maximize, [&] { EXPECT_TRUE(IsZoomed(main)); }},
      {MenuAction::maximize, [&] { EXPECT_FALSE(IsZoomed(main)); }},
      {MenuAction::minimize, [&] { EXPECT_TRUE(IsIconic(main)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    ASSERT_EQ(window().set_menu(MenuView{{submenu("Menu", {predefined(c.action, "it")})}}, record()),
              std::nullopt);
    // Sent and not posted, so the action has been carried out by the time `expect` looks at its
    // effect.
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(command_of(GetSubMenu(GetMenu(main), 0), 0), 0), 0);
    c.expect();
  }
  EXPECT_TRUE(chosen.empty());
}

TEST_F(Win32Menus, CloseAndQuitEntriesGoTheWayOfTheCloseButtonAndTheBackendsQuit) {
  auto second = vintrel_main();
  second.label = "second";
  create_window(second, std::nullopt);
  const MenuView view{{submenu("Menu", {predefined(MenuAction::close_window, "Close"),
                                        predefined(MenuAction::quit, "Quit")})}};
  ASSERT_EQ(made_window("second")->set_menu(view, record()), std::nullopt);
  const UINT close = command_of(GetSubMenu(GetMenu(handle("second")), 0), 0);
  SendMessageW(handle("second"), WM_COMMAND, MAKEWPARAM(close, 0), 0);
  // Closed by the loop, not under the command's own message.
  EXPECT_TRUE(IsWindow(handle("second")));
  // Lets the loop handle the close that the command left in its queue and then end, since the main
  // window is still open and would otherwise keep it waiting.
  backend->quit(4);
  EXPECT_EQ(backend->run(), 4);
  EXPECT_EQ(log, (Log{"close second", "gone second"}));

  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);
  const UINT quit = command_of(GetSubMenu(GetMenu(handle("main")), 0), 1);
  SendMessageW(handle("main"), WM_COMMAND, MAKEWPARAM(quit, 0), 0);
  // The quit entry ends the loop with code 0 and leaves the window open: quitting does not close
  // the windows, as the registry shows on the next line.
  EXPECT_EQ(backend->run(), 0);
  EXPECT_EQ(host.registry.windows(), std::vector<std::string>{"main"});
  EXPECT_TRUE(chosen.empty());
}

// A bar whose entries have key combinations: with modifiers, without, of a disabled entry and of
// a predefined one.
MenuView bar_with_keys() {
  // Shared by the test that sends keys through the loop and the one that sends them as the engine
  // does. The disabled entry must not react, and the predefined one must act without the callback.
  return {{submenu(
      "Menu",
      {with_keys(item("kay", "K"), {.control = true, .shift = true, .key = AcceleratorKey::k}),
       with_keys(item("reload", "Reload"), {.key = AcceleratorKey::f5}),
       with_keys(disabled(item("print", "Print")), {.control = true, .key = AcceleratorKey::p}),
       with_keys(item("zoom", "Zoom"), {.control = true, .key = AcceleratorKey::plus}),
       with_keys(item("delete", "Delete"), {.alt = true, .key = AcceleratorKey::del}),
       with_keys(predefined(MenuAction::maximize, "Maximize"), {.control = true, .key = AcceleratorKey::m})})}};
}

TEST_F(Win32Menus, BarsKeyCombinationsWorkThroughTheLoopInItsWindow) {
  const MenuView view = bar_with_keys();
  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);
  HWND main = handle("main");
  // A window inside the main one, as the view's would be.
  HWND inside = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(inside, nullptr);
  auto other = vintrel_main();
  other.label = "other";
  create_window(other, std::nullopt);

  // `held` is the keyboard's state, `key` the key pressed, and `to` the window that receives it.
  // The modifiers have to match exactly, so Ctrl+K does not run an entry for Ctrl+Shift+K, and a
  // key sent to the other window finds no bar there.
  const struct {
    const char* name;
    std::vector<BYTE> held;
    WORD key;
    HWND to;
    std::vector<std::string> expected;
  } cases[] = {
      {"Ctrl+Shift+K", {VK_CONTROL, VK_SHIFT}, 'K', main, {"kay"}},
      {"Ctrl+Shift+K inside", {VK_CONTROL, VK_SHIFT}, 'K', inside, {"kay"}},
      {"Ctrl+K", {VK_CONTROL}, 'K', main, {}},
      {"K", {}, 'K', main, {}},
      {"F5", {}, VK_F5, main, {"reload"}},
      {"Ctrl+P of a disabled entry", {VK_CONTROL}, 'P', main, {}},
      {"Ctrl+Plus", {VK_CONTROL}, VK_OEM_PLUS, main, {"zoom"}},
      {"Alt+Delete", {VK_MENU}, VK_DELETE, main, {"delete"}},
      {"F5 in another window", {}, VK_F5, handle("other"), {}},
      {"Ctrl+M of a predefined entry", {VK_CONTROL}, 'M', main, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chosen.clear();
    ASSERT_TRUE(hold(c.held));
    const bool alt = std::find(c.held.begin(), c.held.end(), BYTE(VK_MENU)) != c.held.end();
    // With Alt held the system sends WM_SYSKEYDOWN and sets bit 29 of lparam, the context code;
    // the low bits are the repeat count of one. The message is built the same way here.
    PostMessageW(c.to, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, c.key, alt ? (1 | (1 << 29)) : 1);
    // Quit comes only once the queue is empty: after the key.
    backend->quit(0);
    EXPECT_EQ(backend->run(), 0);
    EXPECT_EQ(chosen, c.expected);
  }
  // Releases the keys of the last row, as the thread's keyboard state would otherwise stay held
  // for the tests after this one.
  BYTE released[256]{};
  SetKeyboardState(released);
  // The predefined entry leaves nothing in `chosen`, so its row proves little alone; the maximized
  // window shows that Ctrl+M did run it.
  EXPECT_TRUE(IsZoomed(main));
}

// Keys the engine reports while the page has the keyboard: the window answers at once whether
// its bar takes the key, and the entry runs later, from the loop, once the engine's handler has
// returned; other keys are left to the engine.
TEST_F(Win32Menus, BarsKeyCombinationsReachTheWindowFromTheEngineAndRunFromTheLoop) {
  const MenuView view = bar_with_keys();
  HWND main = handle("main");
  constexpr LPARAM alt_context = LPARAM(1) << 29;
  // `answer` is what the window replies at once: 1 when its bar takes the key, 0 when the engine
  // should keep it. Alt counts as held if either the key state or the context code in `key_data`
  // says so, which is why an added context code turns Ctrl+Shift+K away.
  const struct {
    const char* name;
    std::vector<BYTE> held;
    WPARAM key;
    LPARAM key_data;
    LRESULT answer;
    std::vector<std::string> expected;
  } cases[] = {
      {"Ctrl+Shift+K", {VK_CONTROL, VK_SHIFT}, 'K', 1, 1, {"kay"}},
      {"Ctrl+K", {VK_CONTROL}, 'K', 1, 0, {}},
      {"Ctrl+Shift+K with Alt as well", {VK_CONTROL, VK_SHIFT}, 'K', 1 | alt_context, 0, {}},
      {"F5", {}, VK_F5, 1, 1, {"reload"}},
      {"Ctrl+P of a disabled entry", {VK_CONTROL}, 'P', 1, 0, {}},
      {"Alt+Delete by the context code", {}, VK_DELETE, 1 | alt_context, 1, {"delete"}},
      {"Alt+Delete by the key state", {VK_MENU}, VK_DELETE, 1, 1, {"delete"}},
      {"Ctrl+F, the engine's own", {VK_CONTROL}, 'F', 1, 0, {}},
  };
  ASSERT_EQ(window().set_menu(view, record()), std::nullopt);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chosen.clear();
    ASSERT_TRUE(hold(c.held));
    EXPECT_EQ(SendMessageW(main, casement::win32::menu_key_message, c.key, c.key_data), c.answer);
    EXPECT_TRUE(chosen.empty()) << "ran inside the engine's handler";
    // The entry was left in the queue by the message above. The quit comes after it, so one run of
    // the loop carries out the entry and then returns.
    backend->quit(0);
    EXPECT_EQ(backend->run(), 0);
    EXPECT_EQ(chosen, c.expected);
  }
  BYTE released[256]{};
  SetKeyboardState(released);
  // Without a bar no key is the window's.
  ASSERT_EQ(window().set_menu(std::nullopt, record()), std::nullopt);
  EXPECT_EQ(SendMessageW(main, casement::win32::menu_key_message, VK_F5, 1), 0);
}

TEST_F(Win32Menus, PopupReturnsAtOnceAndTheLoopShowsItWhereAskedAndCarriesOutTheChoice) {
  const double scale = window().scale();
  RECT area = client(handle("main"));
  // Treats the rectangle as two points and turns them from client into screen coordinates, since
  // the pop-up's place is read on the screen.
  MapWindowPoints(handle("main"), nullptr, reinterpret_cast<POINT*>(&area), 2);
  const struct {
    const char* name;
    std::optional<Point> at;
    POINT expected;  // on the screen
  } cases[] = {
      {"at a point of the client area", Point{40, 30},
       {area.left + physical(40, scale), area.top + physical(30, scale)}},
      {"at the pointer", std::nullopt, {area.left + 300, area.top + 200}},
  };
  const MenuView view{{item("first", "First"), predefined(MenuAction::maximize, "Maximize"),
                       item("third", "Third")}};
  const DWORD loop_thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chosen.clear();
    if (!c.at) {
      ASSERT_TRUE(SetCursorPos(c.expected.x, c.expected.y));
    }
    // The person: waits for the menu, then goes down past the predefined entry and chooses.
    RECT shown{};
    // A second thread plays the person, because the open menu runs a loop of its own on this
    // thread and nothing after `run` would be reached until it closes.
    std::thread person([&] {
      HWND popup = nullptr;
      // Looks every 10 milliseconds, up to 1000 times, so it waits about ten seconds before giving
      // up. In that case the quit with code 2 makes `run` return something other than the expected
      // 1, and the test fails and does not hang.
      for (int tries = 0; tries < 1000 && !(popup = shown_popup()); ++tries) Sleep(10);
      if (!popup) {
        PostThreadMessageW(loop_thread, WM_QUIT, 2, 0);
        return;
      }
      GetWindowRect(popup, &shown);
      // A menu opens with nothing selected, so three steps down pass "First" and the predefined
      // entry and reach "Third", which Enter then chooses.
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(popup, WM_KEYDOWN, key, 1);
    });
    EXPECT_EQ(window().popup_menu(view, c.at,
                                  [&](const std::string& id) {
                                    chosen.push_back(id);
                                    backend->quit(1);
                                  }),
              std::nullopt);
    // Nothing is shown or chosen before the loop runs.
    EXPECT_EQ(shown_popup(), nullptr);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(backend->run(), 1);
    // The thread writes `shown`, so it must be joined before the rectangle is read below.
    person.join();
    EXPECT_EQ(chosen, std::vector<std::string>{"third"});
    EXPECT_EQ(shown.left, c.expected.x);
    EXPECT_EQ(shown.top, c.expected.y);
  }

  auto hidden = vintrel_main();
  hidden.label = "hidden";
  hidden.visible = false;
  create_window(hidden, std::nullopt);
  // The refusal is given by the call itself and not later from the loop, so the caller learns of
  // it directly.
  EXPECT_EQ(made_window("hidden")->popup_menu(view, std::nullopt, record()),
            std::optional<std::string>("the window is not shown"));
}

// The taskbar's icons, made through the backend; presses are sent to the icon's window as the
// taskbar sends them.
class Win32Tray : public Win32Windows {
protected:
  using Button = casement::backend::TrayClick::Button;

  void make(casement::backend::TrayIconSettings settings) {
    auto made = backend->create_tray_icon(std::move(settings),
                                          [this](const casement::backend::TrayClick& click) {
                                            clicks.push_back(click);
                                          });
    // FAIL leaves just this helper and not the test that called it; `icon` and `window` then stay
    // as they were.
    if (auto* failure = std::get_if<std::string>(&made)) FAIL() << *failure;
    icon = std::get<std::unique_ptr<casement::backend::TrayIcon>>(std::move(made));
    window = dynamic_cast<casement::win32::NotifyIcon&>(*icon).window();
  }
  // As version 4 words it: the event in the low word, the point in wparam.
  void press(UINT event, POINT at) {
    // MAKEWPARAM keeps 16 bits of each coordinate. A negative one has to be read back with its
    // sign: -1200 travels as 0xFB50, which would be 64336 if taken as unsigned.
    SendMessageW(window, NotifyIcon::callback_message, MAKEWPARAM(at.x, at.y),
                 MAKELPARAM(event, NotifyIcon::icon_id));
  }
  // The taskbar changes only icons it holds.
  static bool on_taskbar(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = NotifyIcon::icon_id;
    // No flags are set, so the call changes nothing about the icon. Its success alone tells
    // whether the taskbar knows an icon with this window and id.
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  // In place of the icon's own procedure: whether the taskbar holds the icon when its window
  // is destroyed goes to the window's "held" property.
  static LRESULT CALLBACK asking_at_destroy(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
    if (message == WM_DESTROY)
      *static_cast<std::optional<bool>*>(GetPropW(window, L"held")) = on_taskbar(window);
    // Read before the properties are removed, since the last message still has to be passed on to
    // the icon's own procedure.
    const auto procedure = reinterpret_cast<WNDPROC>(GetPropW(window, L"procedure"));
    // WM_NCDESTROY is the last message a window gets, so the properties have served their purpose;
    // the system expects them to be removed before the window is gone.
    if (message == WM_NCDESTROY) {
      RemovePropW(window, L"held");
      RemovePropW(window, L"procedure");
    }
    return CallWindowProcW(procedure, window, message, wparam, lparam);
  }

  using NotifyIcon = casement::win32::NotifyIcon;
  // Being a member of the derived class, the icon is destroyed before the base fixture takes down
  // the windows and the backend that made it.
  std::unique_ptr<casement::backend::TrayIcon> icon;
  HWND window = nullptr;
  std::vector<casement::backend::TrayClick> clicks;
  std::vector<std::string> chosen;
};

TEST_F(Win32Tray, IconStaysOnTheTaskbarComesBackWhenTheTaskbarIsMadeAgainAndGoesWithIt) {
  make({.id = "status", .icon = red_icon(), .tooltip = "Vintrel", .title = {},
        .menu_on_left_click = true});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(on_taskbar(window));
  icon->set_tooltip(std::string(200, 'x'));  // longer than the taskbar's field
  icon->set_visible(false);
  icon->set_visible(true);
  EXPECT_TRUE(on_taskbar(window));

  // A new taskbar knows none of the old one's icons.
  NOTIFYICONDATAW forgotten{};
  forgotten.cbSize = sizeof forgotten;
  forgotten.hWnd = window;
  forgotten.uID = NotifyIcon::icon_id;
  // Takes the icon off behind the backend's back, which leaves the same situation as a restarted
  // taskbar. The registered "TaskbarCreated" message below is how the system announces one.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forgotten));
  ASSERT_FALSE(on_taskbar(window));
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(on_taskbar(window));

  // Asked while the window is being destroyed: once it is gone the taskbar forgets its icons
  // on its own.
  std::optional<bool> held_at_destroy;
  SetPropW(window, L"held", &held_at_destroy);
  SetPropW(window, L"procedure",
           reinterpret_cast<HANDLE>(SetWindowLongPtrW(
               window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Tray::asking_at_destroy))));
  const HWND was = window;
  // The property set above must read false: the icon has to be taken off the taskbar before its
  // window starts to be destroyed. An empty value would mean that the replaced procedure was not
  // asked at all.
  icon.reset();
  EXPECT_EQ(held_at_destroy, std::optional<bool>(false));
  EXPECT_FALSE(IsWindow(was));
}

TEST(Win32TrayImage, IconHoldsTheImageScaledWithStraightAlpha) {
  // A half-transparent red pixel beside an opaque blue one, made 4 pixels square.
  const casement::RgbaImage image{2, 1, {255, 0, 0, 128, 0, 0, 255, 255}};
  const casement::win32::IconHandle made = casement::win32::make_tray_icon(image, 4);
  ASSERT_NE(made, nullptr);
  const std::vector<std::uint8_t> pixels = icon_pixels(made.get(), 4);
  ASSERT_EQ(pixels.size(), 4u * 4 * 4);
  using Pixel = std::array<std::uint8_t, 4>;  // B, G, R, A
  // The red stays at 255 beside its alpha of 128, so the colours are straight; multiplied by alpha
  // it would have been 128. Bytes 12 to 15 are the fourth pixel of the first row, which comes from
  // the blue half.
  EXPECT_EQ((Pixel{pixels[0], pixels[1], pixels[2], pixels[3]}), (Pixel{0, 0, 255, 128}));
  EXPECT_EQ((Pixel{pixels[12], pixels[13], pixels[14], pixels[15]}), (Pixel{255, 0, 0, 255}));

  // An image of 2 by 2 needs 16 bytes and this one has 3, so its size must be checked against its
  // data before a pixel is read.
  EXPECT_EQ(casement::win32::make_tray_icon(casement::RgbaImage{2, 2, {1, 2, 3}}, 4), nullptr);
}

TEST_F(Win32Tray, PressesWithoutAMenuReachTheCallbackWithTheirButtonAndScreenPoint) {
  make({});
  // An empty `expected` means that the event must not be reported. A click comes both as a raw
  // button message and as the taskbar's own event, so counting both would report one press twice.
  const struct {
    const char* name;
    UINT event;
    POINT at;
    std::optional<Button> expected;
  } cases[] = {
      {"a click", NIN_SELECT, {-1200, 30}, Button::left},  // a monitor left of the primary one
      {"Enter on the focused icon", NIN_KEYSELECT, {640, 1000}, Button::left},
      {"the middle button", WM_MBUTTONUP, {7, 9}, Button::middle},
      {"a context menu asked for", WM_CONTEXTMENU, {1500, 990}, Button::right},
      // The raw button messages come beside the ones above: counted there only.
      {"the left button's release", WM_LBUTTONUP, {1, 1}, std::nullopt},
      {"the right button's release", WM_RBUTTONUP, {1, 1}, std::nullopt},
      {"the pointer passing", WM_MOUSEMOVE, {1, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    press(c.event, c.at);
    if (!c.expected) {
      EXPECT_TRUE(clicks.empty());
      continue;
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].button, *c.expected);
    // The row with an x of -1200 checks the sign here: a monitor to the left of the primary one
    // has negative coordinates.
    EXPECT_EQ(clicks[0].position.x, c.at.x);
    EXPECT_EQ(clicks[0].position.y, c.at.y);
  }
}

TEST_F(Win32Tray, MenuOpensAtThePressOnTheRightButtonOrTheLeftWhenAskedAndTheChoiceReachesItsCallback) {
  make({});
  icon->set_menu(MenuView{{item("open", "Open"), item("hide", "Hide")}},
                 [this](const std::string& id) { chosen.push_back(id); });
  // The right button opens the menu whatever the setting, the left one when asked to, and the
  // middle one not even then. A press that opens no menu is reported as a click.
  const struct {
    const char* name;
    bool menu_on_left;
    UINT event;
    bool opens_menu;
  } cases[] = {
      {"right button", false, WM_CONTEXTMENU, true},
      {"left button, menu on the left", true, NIN_SELECT, true},
      {"left button, menu on the right only", false, NIN_SELECT, false},
      {"middle button", true, WM_MBUTTONUP, false},
  };
  const POINT at{800, 600};
  const DWORD loop_thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    chosen.clear();
    icon->set_menu_on_left_click(c.menu_on_left);
    if (!c.opens_menu) {
      press(c.event, at);
      EXPECT_TRUE(chosen.empty());
      EXPECT_EQ(clicks.size(), 1u);
      continue;
    }
    // The person: waits for the menu, then chooses its second entry.
    RECT shown{};
    std::thread person([&] {
      HWND popup = nullptr;
      for (int tries = 0; tries < 1000 && !(popup = shown_popup()); ++tries) Sleep(10);
      if (!popup) {
        PostThreadMessageW(loop_thread, WM_KEYDOWN, VK_ESCAPE, 1);
        return;
      }
      GetWindowRect(popup, &shown);
      // Two steps down from a menu with nothing selected reach the second entry, "hide".
      for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(popup, WM_KEYDOWN, key, 1);
    });
    // The thread above has to be running already, as this call does not come back until someone
    // closes the menu.
    press(c.event, at);  // returns once the menu has closed
    person.join();
    EXPECT_EQ(chosen, std::vector<std::string>{"hide"});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(shown.left, at.x);
    // The menu's lower edge sits at the press, so it opens upwards from the icon, unlike a
    // window's pop-up menu, whose top edge is at the point.
    EXPECT_EQ(shown.bottom, at.y);
  }

  // Without its menu the icon reports the right button again.
  clicks.clear();
  // Removing the menu must also undo its claim on the right button, which then arrives as a click
  // once more.
  icon->set_menu(std::nullopt, nullptr);
  press(WM_CONTEXTMENU, at);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, Button::right);
}

}  // namespace
