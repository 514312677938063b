#pragma once
// The fixture of the real-engine suites: a test is skipped without a display, and starts the app
// under test on its own or with `main` on a page of the stand-in remote site.

#include "harness.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace e2e {

// A plain page of the stand-in remote site.
inline constexpr char remote_page[] = "<!doctype html><p>remote</p>";

class AppTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no display";
    SetUpWithDisplay();
  }
  // A suite's own set-up, run once there is a display; a fatal failure in it ends the test.
  virtual void SetUpWithDisplay() {}

  // Starts the app as start_app does, with `main`'s view in webview_; false when it did not start.
  bool start(casement::CommandHandler handler = {}, casement::Builder builder = {}) {
    app_ = start_app(std::move(handler), std::move(builder));
    webview_ = app_ ? app_->window("main")->webview : nullptr;
    return app_ != nullptr;
  }

  // Starts the app with `main` on `body`, served as the site's "/"; false when the app did not
  // start or the page did not load.
  bool start_on_site(std::string body, casement::CommandHandler handler = {}) {
    site_.page("/", std::move(body));
    return start(std::move(handler)) && load(webview_, site_.url("/"));
  }

  LoopbackServer site_;
  std::unique_ptr<App> app_;
  WebKitWebView* webview_ = nullptr;
};

}  // namespace e2e
