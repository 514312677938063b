// The portable shell over a fake backend: window creation order, the event listeners' life and
// reach, and what the window group turns the backend's logical pixels into.
#include "generated_context.hpp"
#include "reply.hpp"

#include <shell/shell.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using casement::Answer;
using nlohmann::json;
namespace backend = casement::backend;

template <typename Map>
std::vector<std::string> labels(const Map& map) {
  std::vector<std::string> out;
  for (const auto& [label, _] : map) out.push_back(label);
  return out;
}

template <typename Map>
typename Map::mapped_type* find(Map& map, std::string_view label) {
  auto it = map.find(std::string(label));
  return it == map.end() ? nullptr : &it->second;
}

// A platform that keeps what the shell asks of it.
class FakeBackend final : public backend::Backend {
public:
  struct FakeWindow final : backend::Window {
    double scale_factor = 1;
    backend::Rect client;
    backend::WindowFlags flags() const override { return {}; }
    std::string title() const override { return {}; }
    double scale() const override { return scale_factor; }
    backend::Rect outer() const override { return client; }
    backend::Rect inner() const override { return client; }
    std::optional<backend::Monitor> monitor() const override { return std::nullopt; }
    std::optional<backend::ScreenPoint> cursor() const override { return std::nullopt; }
    void toggle_maximize() override {}
  };
  struct FakeWebview final : backend::Webview {
    FakeWebview(std::string window, std::vector<std::string>* log) : window(std::move(window)), log(log) {}
    std::string window;
    std::vector<std::string>* log;
    std::vector<std::string> scripts;
    std::string window_label() const override { return window; }
    backend::Rect bounds() const override { return {}; }
    double scale() const override { return 1; }
    bool toggle_devtools() override { return false; }
    void load(const std::string& url) override { log->push_back("load " + url); }
    void run_script(const std::string& script) override { scripts.push_back(script); }
  };

  int run() override { return 0; }
  void quit(int) override {}
  void create_window(const casement::WindowConfig& entry,
                     const std::optional<std::string>& parent) override {
    log.push_back("create " + entry.label + (parent ? " in " + *parent : ""));
    windows_[entry.label];
    add_webview(entry.label, entry.label);
  }
  void add_webview(const std::string& label, const std::string& window) {
    webviews_.insert_or_assign(label, FakeWebview(window, &log));
  }
  std::vector<std::string> windows() const override { return labels(windows_); }
  std::vector<std::string> webviews() const override { return labels(webviews_); }
  backend::Window* window(std::string_view label) override { return find(windows_, label); }
  backend::Webview* webview(std::string_view label) override { return find(webviews_, label); }
  FakeWindow& fake_window(std::string_view label) { return *find(windows_, label); }
  FakeWebview& fake_webview(std::string_view label) { return *find(webviews_, label); }
  std::vector<backend::Monitor> monitors() const override { return screens; }
  std::optional<backend::Monitor> primary_monitor() const override { return std::nullopt; }
  casement::Theme theme() const override { return casement::Theme::light; }
  // A decoder of its own: the first byte as a red pixel.
  casement::ImageDecoding decode_image(std::span<const std::uint8_t> encoded) const override {
    if (encoded.empty()) return std::string("no image");
    return casement::RgbaImage{1, 1, {encoded[0], 0, 0, 255}};
  }
  std::unique_ptr<casement::opener::Launcher> launcher() override { return nullptr; }
  std::unique_ptr<const casement::PlatformDirectories> directories() const override {
    return nullptr;
  }

  std::vector<std::string> log;
  std::vector<backend::Monitor> screens;

private:
  std::map<std::string, FakeWindow> windows_;
  std::map<std::string, FakeWebview> webviews_;
};

casement::WindowConfig window_entry(std::string label, std::optional<std::string> parent = {}) {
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
};
Started start(std::vector<casement::WindowConfig> windows) {
  auto context = vintrel::generate_context();
  context.config.app.windows = std::move(windows);
  Started started;
  auto result = casement::Shell::start(
      casement::Builder{}, std::move(context),
      [&](backend::Host&) -> std::variant<std::unique_ptr<backend::Backend>, casement::RunError> {
        auto fake = std::make_unique<FakeBackend>();
        started.backend = fake.get();
        return fake;
      });
  if (auto* error = std::get_if<casement::RunError>(&result)) started.error = *error;
  else started.shell = std::move(std::get<std::unique_ptr<casement::Shell>>(result));
  return started;
}

using unit::Reply;

// Calls a group as the bridge would after the policy let the call through, from `webview`.
Reply call(casement::Shell& shell, const std::string& group, const std::string& command,
           json args, const std::string& webview = "main", const std::string& window = "main") {
  std::optional<Answer> answer;
  casement::Caller caller{window, webview, {casement::Origin::Kind::local, "casement://localhost"},
                          "casement://localhost/"};
  casement::CommandRequest request{"plugin:" + group + "|" + command, std::move(args),
                                   casement::AnswerChannel([&](std::optional<Answer> a) { answer = std::move(a); }),
                                   std::move(caller), std::nullopt};
  EXPECT_TRUE(shell.dispatcher().plugin(group)->handle({command, std::move(request), {}}));
  if (!answer) return {false, "no answer"};
  return {answer->kind == Answer::Kind::success, json::parse(answer->json)};
}

TEST(Shell, EveryWebViewExistsBeforeTheFirstLoad) {
  auto started = start({window_entry("main"), window_entry("child", "main")});
  ASSERT_TRUE(started.shell) << started.error->message;
  const auto& log = started.backend->log;
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "create main");
  EXPECT_EQ(log[1], "create child in main");
  EXPECT_TRUE(log[2].starts_with("load ")) << log[2];
  EXPECT_TRUE(log[3].starts_with("load ")) << log[3];

  const auto orphan = start({window_entry("child", "nobody")});
  ASSERT_TRUE(orphan.error);
  EXPECT_EQ(orphan.error->message, "window \"child\" names an unknown parent \"nobody\"");
}

class Events : public ::testing::Test {
protected:
  void SetUp() override {
    started_ = start({window_entry("main"), window_entry("second")});
    ASSERT_TRUE(started_.shell);
    // A second web view in the main window, labelled apart from it.
    started_.backend->add_webview("side", "main");
  }
  casement::Shell& shell() { return *started_.shell; }
  FakeBackend& backend() { return *started_.backend; }
  std::uint32_t listen(const std::string& webview, const std::string& event = "ping") {
    const auto reply = call(shell(), "event", "listen", {{"event", event}, {"handler", 7}}, webview);
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value.get<std::uint32_t>();
  }
  // Emits `ping` and says which web views got a delivery.
  std::vector<std::string> reached(std::optional<std::string> target) {
    for (const auto& label : backend().webviews()) backend().fake_webview(label).scripts.clear();
    json args{{"event", "ping"}, {"payload", 1}};
    if (target) args["target"] = *target;
    EXPECT_EQ(call(shell(), "event", target ? "emit_to" : "emit", args), (Reply{true, nullptr}));
    std::vector<std::string> got;
    for (const auto& label : backend().webviews())
      if (!backend().fake_webview(label).scripts.empty()) got.push_back(label);
    return got;
  }
  Started started_;
};

TEST_F(Events, EmitToReachesAWebViewByItsLabelOrByItsWindowsLabel) {
  listen("main");
  listen("side");
  listen("second");
  listen("second", "other");
  const std::pair<std::optional<std::string>, std::vector<std::string>> cases[] = {
      {std::nullopt, {"main", "second", "side"}},
      {"main", {"main", "side"}},  // the window main holds both
      {"side", {"side"}},
      {"second", {"second"}},
      {"nobody", {}},
  };
  for (const auto& [target, expected] : cases)
    EXPECT_EQ(reached(target), expected) << target.value_or("(all)");
}

TEST_F(Events, ANewDocumentOrTheWebViewsEndForgetsOnlyItsListeners) {
  listen("main");
  listen("side");
  listen("second");
  shell().document_committed("side");
  EXPECT_EQ(reached(std::nullopt), (std::vector<std::string>{"main", "second"}));
  shell().webview_gone("second");
  EXPECT_EQ(reached(std::nullopt), (std::vector<std::string>{"main"}));
  EXPECT_EQ(shell().events().listener_count(), 1u);
}

TEST_F(Events, AWebViewCannotUnlistenAnothersListener) {
  const auto id = listen("second");
  EXPECT_EQ(call(shell(), "event", "unlisten", {{"event", "ping"}, {"eventId", id}}, "main"),
            (Reply{true, nullptr}));
  EXPECT_EQ(reached(std::nullopt), (std::vector<std::string>{"second"}));
  EXPECT_EQ(call(shell(), "event", "unlisten", {{"event", "ping"}, {"eventId", id}}, "second"),
            (Reply{true, nullptr}));
  EXPECT_EQ(reached(std::nullopt), (std::vector<std::string>{}));
}

// A page's images come from the backend's decoder and go with the document that made them.
TEST(Shell, ImagesAreDecodedByTheBackendAndGoWithTheirDocument) {
  auto started = start({window_entry("main")});
  ASSERT_TRUE(started.shell);
  auto& shell = *started.shell;
  const auto rid = call(shell, "image", "from_bytes", {{"bytes", {7}}});
  ASSERT_TRUE(rid.ok) << rid;
  EXPECT_EQ(call(shell, "image", "rgba", {{"rid", rid.value}}), (Reply{true, {7, 0, 0, 255}}));
  EXPECT_EQ(call(shell, "image", "from_bytes", {{"bytes", json::array()}}), (Reply{false, "no image"}));
  EXPECT_EQ(shell.resources().size(), 1u);
  shell.document_committed("main");
  EXPECT_EQ(call(shell, "image", "size", {{"rid", rid.value}}),
            (Reply{false, "resource id " + rid.value.dump() + " is invalid"}));
  EXPECT_EQ(shell.resources().size(), 0u);
}

// Pages get physical pixels: the backend's logical ones times the scale, monitors by their own.
TEST(Shell, WindowGeometryGoesOutInPhysicalPixels) {
  auto started = start({window_entry("main")});
  ASSERT_TRUE(started.shell);
  auto& window = started.backend->fake_window("main");
  window.scale_factor = 2;
  window.client = {{10, 20}, {640, 400}};
  // Two side by side: 1000 logical pixels at scale 2, then 800 at scale 1.
  started.backend->screens = {{"left", {{0, 0}, {1000, 700}}, {{0, 0}, {1000, 650}}, 2},
                              {"right", {{2000, 0}, {800, 600}}, {{2000, 0}, {800, 600}}, 1}};
  auto& shell = *started.shell;
  EXPECT_EQ(call(shell, "window", "inner_position", json::object()),
            (Reply{true, {{"x", 20}, {"y", 40}}}));
  EXPECT_EQ(call(shell, "window", "inner_size", json::object()),
            (Reply{true, {{"width", 1280}, {"height", 800}}}));
  const auto monitor_at = [&](double x, double y) {
    const auto reply = call(shell, "window", "monitor_from_point", {{"x", x}, {"y", y}});
    EXPECT_TRUE(reply.ok) << reply;
    return reply.value.is_null() ? std::string("none") : reply.value["name"].get<std::string>();
  };
  const std::tuple<double, double, std::string> points[] = {
      {0, 0, "left"},
      {1999.5, 1399, "left"},  // the left one ends at 2000 physical pixels
      {2000, 0, "right"},
      {2799, 599, "right"},
      {2800, 0, "none"},
      {1000, 1400, "none"},
  };
  for (const auto& [x, y, name] : points) EXPECT_EQ(monitor_at(x, y), name) << x << "," << y;
  const auto left = call(shell, "window", "available_monitors", json::object()).value.at(0);
  EXPECT_EQ(left["size"], (json{{"width", 2000}, {"height", 1400}}));
  EXPECT_EQ(left["workArea"]["size"], (json{{"width", 2000}, {"height", 1300}}));
}

}  // namespace
