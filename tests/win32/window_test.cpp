// The Win32 backend's windows under wine, on a virtual display: each made from a window entry
// with a fake web view, read back through the seam, and taken down by the system's own close.

#include "win32/backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using casement::AppContext;
using casement::WindowConfig;
using casement::backend::Rect;
using casement::backend::WindowFlags;
using casement::win32::Browser;
using casement::win32::BrowserView;
using casement::win32::Win32Backend;

// What happened, in order, across the views and the host.
using Log = std::vector<std::string>;

class FakeView final : public BrowserView {
public:
  FakeView(std::string label, Log& log) : label_(std::move(label)), log_(log) {}
  std::vector<RECT> fits;

  void fit(const RECT& client) override { fits.push_back(client); }
  void close() override { log_.push_back("close " + label_); }
  std::string window_label() const override { return label_; }
  Rect bounds() const override { return {}; }
  double scale() const override { return 1; }
  bool toggle_devtools() override { return false; }
  void load(const std::string&) override {}
  void run_script(const std::string&) override {}

private:
  std::string label_;
  Log& log_;
};

class FakeBrowser final : public Browser {
public:
  explicit FakeBrowser(Log& log) : log_(log) {}
  // Views outlive their windows here, so a test can read them after the close.
  std::vector<std::pair<HWND, FakeView*>> made;

  std::unique_ptr<BrowserView> make_view(HWND window, const WindowConfig& entry) override {
    auto view = std::make_unique<FakeView>(entry.label, log_);
    made.emplace_back(window, view.get());
    return view;
  }

private:
  Log& log_;
};

class NoLauncher final : public casement::opener::Launcher {
public:
  void open_url(std::string_view, Done done) override { done("not in this test"); }
  void open_path(std::string_view, Done done) override { done("not in this test"); }
  void reveal_item_in_dir(std::string_view, Done done) override { done("not in this test"); }
};

class FakeHost final : public casement::backend::Host {
public:
  explicit FakeHost(Log& log) : log_(log) {}
  AppContext context_;
  std::function<void()> on_last_window;

  const AppContext& context() const override { return context_; }
  const std::vector<casement::PageScript>& page_scripts() const override { return scripts_; }
  casement::opener::Launcher& launcher() override { return launcher_; }
  void dispatch(casement::Call) override {}
  void document_committed(std::string_view) override {}
  void webview_gone(std::string_view webview) override {
    log_.push_back("gone " + std::string(webview));
  }
  void last_window_closed() override {
    log_.push_back("last");
    if (on_last_window) on_last_window();
  }

private:
  Log& log_;
  std::vector<casement::PageScript> scripts_;
  NoLauncher launcher_;
};

// Vintrel's main window.
WindowConfig vintrel_main() {
  WindowConfig entry;
  entry.label = "main";
  entry.title = "Vintrel";
  entry.width = 1280;
  entry.height = 800;
  entry.center = true;
  return entry;
}

int physical(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

class Win32Windows : public testing::Test {
protected:
  Win32Windows() {
    auto fake = std::make_unique<FakeBrowser>(log);
    browser = fake.get();
    backend = std::make_unique<Win32Backend>(host, std::move(fake));
  }

  HWND handle(std::string_view label) { return backend->native_window(label)->handle(); }

  FakeView* view_of(HWND window) {
    for (auto& [made_for, view] : browser->made)
      if (made_for == window) return view;
    return nullptr;
  }

  RECT client(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    return area;
  }

  Log log;
  FakeHost host{log};
  FakeBrowser* browser = nullptr;
  std::unique_ptr<Win32Backend> backend;
};

TEST_F(Win32Windows, MainWindowHasTheEntrysTitleAndSizeAndItsViewFillsIt) {
  auto entry = vintrel_main();
  entry.title = "Vintrel \xe2\x80\x94 \xc3\x84nderungen \xe2\x9c\x93";  // em dash, A umlaut, check mark
  backend->create_window(entry, std::nullopt);

  ASSERT_EQ(backend->windows(), std::vector<std::string>{"main"});
  EXPECT_EQ(backend->webviews(), std::vector<std::string>{"main"});
  auto* window = backend->window("main");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(backend->webview("main"), view_of(handle("main")));
  EXPECT_EQ(backend->window("other"), nullptr);
  EXPECT_EQ(backend->webview("other"), nullptr);

  EXPECT_EQ(window->title(), entry.title);
  const double scale = window->scale();
  ASSERT_GT(scale, 0);
  const RECT area = client(handle("main"));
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
  EXPECT_LE(outer.position.x, inner.position.x);
  EXPECT_LE(outer.position.y, inner.position.y);
  EXPECT_GE(outer.position.x + outer.size.width, inner.position.x + inner.size.width);
  EXPECT_GE(outer.position.y + outer.size.height, inner.position.y + inner.size.height);
}

TEST_F(Win32Windows, ResizingRefitsTheView) {
  backend->create_window(vintrel_main(), std::nullopt);
  HWND window = handle("main");
  SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  const RECT area = client(window);
  ASSERT_LT(area.right, 700);  // the frame took its part
  EXPECT_TRUE(EqualRect(&view_of(window)->fits.back(), &area));
}

TEST_F(Win32Windows, CentredWindowSitsInTheMiddleOfItsMonitorsWorkArea) {
  backend->create_window(vintrel_main(), std::nullopt);
  RECT frame{};
  GetWindowRect(handle("main"), &frame);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(handle("main"), MONITOR_DEFAULTTOPRIMARY), &info);
  const RECT& work = info.rcWork;
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

TEST_F(Win32Windows, PlacedWindowStandsWhereTheEntrySays) {
  auto entry = vintrel_main();
  entry.center = false;
  entry.width = 400;
  entry.height = 300;
  entry.x = 120;
  entry.y = 90;
  backend->create_window(entry, std::nullopt);
  const double scale = backend->window("main")->scale();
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

WindowFlags with(WindowFlags flags, const std::function<void(WindowFlags&)>& change) {
  change(flags);
  return flags;
}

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
    entry.label = c.name;
    c.change(entry);
    backend->create_window(entry, std::nullopt);
    auto* window = backend->window(c.name);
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
  backend->create_window(hidden, std::nullopt);
  backend->create_window(vintrel_main(), std::nullopt);

  EXPECT_EQ(backend->window("hidden")->monitor(), std::nullopt);
  const auto shown = backend->window("main")->monitor();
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
  EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(), [&](const auto& m) {
    return m.name == primary->name && m.area.position.x == primary->area.position.x &&
           m.area.position.y == primary->area.position.y;
  }));
  // The virtual display's one screen (1600x1000 under xvfb-run) at the origin.
  EXPECT_EQ(primary->area.position.x, 0);
  EXPECT_EQ(primary->area.position.y, 0);
  EXPECT_EQ(primary->area.size.width, std::lround(1600 / primary->scale));
  EXPECT_EQ(primary->area.size.height, std::lround(1000 / primary->scale));
  for (const auto& m : monitors) {
    SCOPED_TRACE(m.name.value_or("(no name)"));
    EXPECT_GT(m.scale, 0);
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
  backend->create_window(entry, std::nullopt);
  HWND window = handle("main");
  const double scale = backend->window("main")->scale();

  SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  RECT area = client(window);
  EXPECT_EQ(area.right, physical(600, scale));
  EXPECT_EQ(area.bottom, physical(400, scale));

  SetWindowPos(window, nullptr, 0, 0, 3000, 3000, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  area = client(window);
  EXPECT_EQ(area.right, physical(1400, scale));
  EXPECT_EQ(area.bottom, physical(900, scale));
}

TEST_F(Win32Windows, ToggleMaximizeMaximizesAndRestoresOnlyResizableWindows) {
  auto fixed = vintrel_main();
  fixed.label = "fixed";
  fixed.resizable = false;
  backend->create_window(vintrel_main(), std::nullopt);
  backend->create_window(fixed, std::nullopt);

  auto* window = backend->window("main");
  window->toggle_maximize();
  EXPECT_TRUE(window->flags().maximized);
  window->toggle_maximize();
  EXPECT_FALSE(window->flags().maximized);

  backend->window("fixed")->toggle_maximize();
  EXPECT_FALSE(backend->window("fixed")->flags().maximized);
}

TEST_F(Win32Windows, ParentBecomesTheOwner) {
  backend->create_window(vintrel_main(), std::nullopt);
  auto child = vintrel_main();
  child.label = "child";
  backend->create_window(child, "main");
  EXPECT_EQ(GetWindow(handle("child"), GW_OWNER), handle("main"));
  EXPECT_EQ(GetWindow(handle("main"), GW_OWNER), nullptr);
}

TEST_F(Win32Windows, IconIsTheDefaultWindowIconInWindowsOwnChannelOrder) {
  // One red, one green, one blue and one half-transparent white pixel.
  static constexpr std::array<std::uint8_t, 16> rgba = {255, 0, 0, 255,   0, 255, 0, 255,
                                                        0, 0, 255, 255,   255, 255, 255, 128};
  host.context_.default_window_icon = casement::WindowIcon{rgba, 2, 2};
  backend->create_window(vintrel_main(), std::nullopt);

  auto icon = reinterpret_cast<HICON>(SendMessageW(handle("main"), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = 2;
  format.bmiHeader.biHeight = -2;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::array<std::uint8_t, 16> bgra{};
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, 2, bgra.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  ASSERT_EQ(rows, 2);
  const std::array<std::uint8_t, 16> expected = {0, 0, 255, 255,   0, 255, 0, 255,
                                                 255, 0, 0, 255,   255, 255, 255, 128};
  EXPECT_EQ(bgra, expected);
}

TEST_F(Win32Windows, ClosingTheLastWindowClosesViewsTellsTheHostAndEndsTheLoop) {
  backend->create_window(vintrel_main(), std::nullopt);
  auto second = vintrel_main();
  second.label = "second";
  backend->create_window(second, std::nullopt);
  host.on_last_window = [&] { backend->quit(7); };

  PostMessageW(handle("second"), WM_CLOSE, 0, 0);
  PostMessageW(handle("main"), WM_CLOSE, 0, 0);
  EXPECT_EQ(backend->run(), 7);

  EXPECT_EQ(log, (Log{"close second", "gone second", "close main", "gone main", "last"}));
  EXPECT_TRUE(backend->windows().empty());
  EXPECT_EQ(backend->window("main"), nullptr);
}

TEST_F(Win32Windows, ClosingAnOwnerTakesItsOwnedWindowsWithIt) {
  backend->create_window(vintrel_main(), std::nullopt);
  auto child = vintrel_main();
  child.label = "child";
  backend->create_window(child, "main");
  host.on_last_window = [&] { backend->quit(3); };

  PostMessageW(handle("main"), WM_CLOSE, 0, 0);
  EXPECT_EQ(backend->run(), 3);
  // Windows destroys owned windows before their owner.
  EXPECT_EQ(log, (Log{"close child", "gone child", "close main", "gone main", "last"}));
}

TEST_F(Win32Windows, BackendGoingClosesViewsOfOpenWindowsWithoutTellingTheHost) {
  backend->create_window(vintrel_main(), std::nullopt);
  HWND window = handle("main");
  backend.reset();
  EXPECT_EQ(log, Log{"close main"});
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
