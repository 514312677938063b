#pragma once
// A platform that keeps what the shell asks of it, and a shell started over it, for the tests
// of the portable shell and its command groups.

#include "generated_context.hpp"
#include "reply.hpp"

#include <shell/shell.hpp>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace unit {

template <typename Map>
typename Map::mapped_type* find(Map& map, std::string_view label) {
  auto it = map.find(std::string(label));
  return it == map.end() ? nullptr : &it->second;
}

class FakeBackend final : public casement::backend::Backend {
public:
  struct FakeWindow final : casement::backend::Window {
    double scale_factor = 1;
    casement::backend::Rect client;
    // The menu bar shown now, how often one was handed, and what a click on it calls.
    std::optional<casement::backend::MenuView> menu;
    int menus_handed = 0;
    casement::backend::MenuActivated menu_activated;
    struct Popup {
      casement::backend::MenuView menu;
      std::optional<casement::backend::Point> at;
      casement::backend::MenuActivated activated;
    };
    std::vector<Popup> popups;
    casement::backend::WindowFlags flags() const override { return {}; }
    std::string title() const override { return {}; }
    double scale() const override { return scale_factor; }
    casement::backend::Rect outer() const override { return client; }
    casement::backend::Rect inner() const override { return client; }
    std::optional<casement::backend::Monitor> monitor() const override { return std::nullopt; }
    std::optional<casement::backend::ScreenPoint> cursor() const override { return std::nullopt; }
    void toggle_maximize() override {}
    std::vector<std::string> presented;  // the activation token of each time
    void present(const std::string& activation_token) override { presented.push_back(activation_token); }
    std::optional<std::string> set_menu(std::optional<casement::backend::MenuView> view,
                                        casement::backend::MenuActivated activated) override {
      menu = std::move(view);
      menu_activated = std::move(activated);
      ++menus_handed;
      return std::nullopt;
    }
    std::optional<std::string> popup_menu(casement::backend::MenuView view,
                                          std::optional<casement::backend::Point> at,
                                          casement::backend::MenuActivated activated) override {
      popups.push_back({std::move(view), at, std::move(activated)});
      return std::nullopt;
    }
  };
  struct FakeWebview final : casement::backend::Webview {
    FakeWebview(std::string window, std::vector<std::string>* log) : window(std::move(window)), log(log) {}
    std::string window;
    std::vector<std::string>* log;
    std::vector<std::string> scripts;
    std::string window_label() const override { return window; }
    casement::backend::Rect bounds() const override { return {}; }
    double scale() const override { return 1; }
    bool toggle_devtools() override { return false; }
    void load(const std::string& url) override { log->push_back("load " + url); }
    void run_script(const std::string& script) override { scripts.push_back(script); }
  };

  // A tray icon that keeps what it shows; the backend lists the ones alive.
  struct FakeTray final : casement::backend::TrayIcon {
    FakeTray(std::vector<FakeTray*>& live, casement::backend::TrayIconSettings made,
             casement::backend::TrayClicked clicked)
        : live(live), shows(std::move(made)), clicked(std::move(clicked)) {
      live.push_back(this);
    }
    ~FakeTray() override { std::erase(live, this); }
    std::vector<FakeTray*>& live;
    casement::backend::TrayIconSettings shows;  // as made, then as changed
    bool visible = true;
    // The menu shown now, how often one was handed, and what a click in it calls.
    std::optional<casement::backend::MenuView> menu;
    int menus_handed = 0;
    casement::backend::MenuActivated menu_activated;
    casement::backend::TrayClicked clicked;
    void set_icon(std::shared_ptr<const casement::RgbaImage> icon) override { shows.icon = std::move(icon); }
    void set_menu(std::optional<casement::backend::MenuView> view,
                  casement::backend::MenuActivated activated) override {
      menu = std::move(view);
      menu_activated = std::move(activated);
      ++menus_handed;
    }
    void set_tooltip(std::optional<std::string> text) override { shows.tooltip = std::move(text); }
    void set_title(std::optional<std::string> text) override { shows.title = std::move(text); }
    void set_visible(bool on) override { visible = on; }
    void set_menu_on_left_click(bool on) override { shows.menu_on_left_click = on; }
  };

  int run() override { return 0; }
  void quit(int) override {}
  // The fake keeps the web views itself, so that a test can still read one after its window
  // went; the window goes where the shell puts it.
  std::variant<casement::backend::NewWindow, std::string> create_window(
      const casement::WindowConfig& entry, casement::backend::Window* parent) override {
    std::string in;
    for (const auto& [label, window] : windows_)
      if (window == parent) in = " in " + label;
    log.push_back("create " + entry.label + in);
    auto window = std::make_unique<FakeWindow>();
    windows_[entry.label] = window.get();
    auto& webview = webviews_.insert_or_assign(entry.label, FakeWebview(entry.label, &log)).first->second;
    return casement::backend::NewWindow{std::move(window), &webview};
  }
  // Another web view in `window`, known to the shell.
  void add_webview(const std::string& label, const std::string& window) {
    auto& webview = webviews_.insert_or_assign(label, FakeWebview(window, &log)).first->second;
    registry->add_webview(label, webview);
  }
  // The shell no longer knows the window or its web views; nothing else goes.
  void remove_window(const std::string& label) {
    windows_.erase(label);
    registry->forget(label);
  }
  std::vector<std::string> webviews() const { return registry->webviews(); }
  casement::backend::Webview* webview(std::string_view label) { return find(webviews_, label); }
  FakeWindow& fake_window(std::string_view label) { return **find(windows_, label); }
  FakeWebview& fake_webview(std::string_view label) { return *find(webviews_, label); }
  std::vector<casement::backend::Monitor> monitors() const override { return screens; }
  std::optional<casement::backend::Monitor> primary_monitor() const override { return std::nullopt; }
  casement::Theme theme() const override { return casement::Theme::light; }
  std::unique_ptr<const casement::PlatformDirectories> directories() const override {
    return nullptr;
  }

  std::variant<std::unique_ptr<casement::backend::TrayIcon>, std::string> create_tray_icon(
      casement::backend::TrayIconSettings settings, casement::backend::TrayClicked clicked) override {
    if (tray_refusal) return *tray_refusal;
    return std::make_unique<FakeTray>(trays, std::move(settings), std::move(clicked));
  }

  std::vector<std::string> log;
  std::vector<casement::backend::Monitor> screens;
  std::vector<FakeTray*> trays;  // alive, oldest first
  std::optional<std::string> tray_refusal;  // what create_tray_icon answers when set
  casement::WindowRegistry* registry = nullptr;  // the shell's

private:
  std::map<std::string, FakeWindow*> windows_;  // the shell owns them
  std::map<std::string, FakeWebview> webviews_;
};

inline casement::WindowConfig window_entry(std::string label, std::optional<std::string> parent = {}) {
  casement::WindowConfig entry;
  entry.label = std::move(label);
  entry.parent = std::move(parent);
  return entry;
}

// A shell over a fake backend, with the given windows in place of the record's.
struct Started {
  std::unique_ptr<casement::Shell> shell;
  FakeBackend* backend = nullptr;
  std::optional<casement::RunError> error;
  bool already_running = false;
};
// `another_runs`: the platform finds the application running in another process.
inline Started start(std::vector<casement::WindowConfig> windows, bool another_runs = false) {
  auto context = vintrel::generate_context();
  context.config.app.windows = std::move(windows);
  Started started;
  casement::backend::Platform platform{
      [&](casement::backend::Host&) -> casement::backend::MadeBackend {
        if (another_runs) return casement::backend::AlreadyRunning{};
        auto fake = std::make_unique<FakeBackend>();
        started.backend = fake.get();
        return fake;
      },
      [] { return std::unique_ptr<casement::opener::Launcher>(); },
      // A decoder of its own: the first byte as a red pixel.
      [](std::span<const std::uint8_t> encoded) -> casement::ImageDecoding {
        if (encoded.empty()) return std::string("no image");
        return casement::RgbaImage{1, 1, {encoded[0], 0, 0, 255}};
      }};
  auto result = casement::Shell::start(casement::Builder{}, std::move(context), platform);
  if (auto* error = std::get_if<casement::RunError>(&result)) {
    started.error = *error;
  } else if (std::holds_alternative<casement::backend::AlreadyRunning>(result)) {
    started.already_running = true;
  } else {
    started.shell = std::move(std::get<std::unique_ptr<casement::Shell>>(result));
    started.backend->registry = &started.shell->windows();
  }
  return started;
}

// Calls a group as the bridge would after the policy let the call through, from `webview`.
inline Reply call(casement::Shell& shell, const std::string& group, const std::string& command,
                  nlohmann::json args, const std::string& webview = "main",
                  const std::string& window = "main") {
  std::optional<casement::Answer> answer;
  casement::Caller caller{window, webview, {casement::Origin::Kind::local, "casement://localhost"},
                          "casement://localhost/"};
  casement::CommandRequest request{
      "plugin:" + group + "|" + command, std::move(args),
      casement::AnswerChannel([&](std::optional<casement::Answer> a) { answer = std::move(a); }),
      std::move(caller), std::nullopt};
  EXPECT_TRUE(shell.dispatcher().plugin(group)->handle({command, std::move(request), {}}))
      << group << "|" << command << " not found";
  if (!answer) return {false, "no answer"};
  return {answer->kind == casement::Answer::Kind::success, nlohmann::json::parse(answer->json)};
}

}  // namespace unit
