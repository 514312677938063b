// The portable shell over a fake backend: window creation order, the event listeners' life and
// reach, and what the window group turns the backend's logical pixels into.
#include "fake_backend.hpp"

#include "bridge/invoke_message.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using casement::Answer;
using nlohmann::json;
namespace backend = casement::backend;

using unit::FakeBackend;
using unit::Reply;
using unit::call;
using unit::start;
using unit::Started;
using unit::window_entry;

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

// A frame's message is read by the backend and answered through the core: a malformed one at
// once with its failure, a call once it settles, decided for the web view it came from.
TEST(Shell, AFramesMessageIsAnsweredForTheWebViewItCameFrom) {
  auto started = start({window_entry("main"), window_entry("other")});
  ASSERT_TRUE(started.shell);
  const auto answers = [&](std::string_view webview,
                           std::variant<casement::DecodedInvoke, std::string> message) {
    std::vector<Answer> got;
    started.shell->receive_call(webview, std::move(message),
                                [&](const Answer& answer) { got.push_back(answer); });
    return got;
  };
  const casement::DecodedInvoke all_windows{
      "plugin:window|get_all_windows", json::object(),
      {casement::Origin::Kind::local, "casement://localhost"}, "casement://localhost/", {}};

  const auto malformed = answers("main", std::string("the name is not text"));
  ASSERT_EQ(malformed.size(), 1u);
  EXPECT_EQ(malformed[0].kind, Answer::Kind::failure);
  EXPECT_EQ(malformed[0].json, "\"the name is not text\"");

  const auto granted = answers("main", all_windows);
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(granted[0].kind, Answer::Kind::success);
  EXPECT_EQ(granted[0].json, R"(["main","other"])");

  // Only the main window's pages are granted the shell's groups.
  const auto refused = answers("other", all_windows);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].kind, Answer::Kind::failure) << refused[0].json;
}

TEST(Shell, OnlyTheLastWindowThatClosesEndsTheLoop) {
  auto started = start({window_entry("main"), window_entry("second")});
  ASSERT_TRUE(started.shell);
  int ended = 0;
  started.shell->on_last_window_closed([&] { ++ended; });
  started.shell->window_closed("second");
  EXPECT_EQ(ended, 0);
  started.shell->window_closed("main");
  EXPECT_EQ(ended, 1);
  // A window reported again, or one never made, ends nothing more.
  started.shell->window_closed("main");
  started.shell->window_closed("nobody");
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(started.shell->windows().windows().empty());
}

// A second start of the application makes nothing; the running one shows the window made first
// that is still open, whichever one the person last used.
TEST(Shell, AnotherStartShowsTheFirstWindowStillOpen) {
  const auto second = start({window_entry("main")}, /*another_runs=*/true);
  EXPECT_TRUE(second.already_running);
  EXPECT_FALSE(second.shell);
  EXPECT_FALSE(second.backend);

  auto started = start({window_entry("main"), window_entry("second"), window_entry("third")});
  ASSERT_TRUE(started.shell);
  auto& backend = *started.backend;
  started.shell->started_again("token-1");
  EXPECT_EQ(backend.fake_window("main").presented, std::vector<std::string>{"token-1"});
  started.shell->window_closed("main");
  started.shell->started_again("");
  EXPECT_EQ(backend.fake_window("second").presented, std::vector<std::string>{""});
  EXPECT_TRUE(backend.fake_window("third").presented.empty());
  started.shell->window_closed("second");
  started.shell->window_closed("third");
  started.shell->started_again("");  // with no window left, nothing to show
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

TEST_F(Events, ANewDocumentOrTheWindowsEndForgetsOnlyItsWebViewsListeners) {
  listen("main");
  listen("side");
  listen("second");
  shell().document_committed("side");
  EXPECT_EQ(reached(std::nullopt), (std::vector<std::string>{"main", "second"}));
  shell().window_closed("second");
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
