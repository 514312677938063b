// The opener on the real engine under the compiled policy: what a local page of `main` may open,
// what the remote site and a cross-origin iframe are refused, and where clicks on links go.
#include "app_fixture.hpp"

#include <casement/opener.hpp>

#include <gtest/gtest.h>

namespace {

using e2e::run_script;
using nlohmann::json;

using e2e::RecordingLauncher;

class Opener : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    casement::Builder builder;
    builder.plugin(casement::opener::init({.intercept_links = true},
                                          std::make_unique<RecordingLauncher>(opened_)));
    ASSERT_TRUE(start({}, std::move(builder)));
  }

  // Runs the calls and reports each as ["ok"] or ["err", reason].
  json open_each(const std::vector<std::string>& urls) {
    const auto result = run_script(webview_, "const results = [];"
        "for (const url of " + json(urls).dump() + ") {"
        "  try { await window.__CASEMENT__.opener.openUrl(url); results.push(['ok']); }"
        "  catch (reason) { results.push(['err', String(reason)]); } }"
        "return results;");
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json) : json();
  }

  // Clicks a link made on the page, as a user would with the primary button.
  void click_link(const std::string& href, const std::string& target, bool ctrl = false) {
    const auto result = run_script(webview_,
        "const a = document.createElement('a'); a.href = " + json(href).dump() + ";"
        "a.target = " + json(target).dump() + "; a.textContent = 'link'; document.body.appendChild(a);"
        "a.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, button: 0, ctrlKey: " +
        (ctrl ? "true" : "false") + "}));"
        "a.remove(); return true;");
    EXPECT_TRUE(result.ok) << result.error;
  }

  std::shared_ptr<std::vector<std::string>> opened_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(Opener, LocalPageOpensOnlyUrlsInTheScope) {
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  const std::vector<std::string> allowed = {"mailto:someone@example.org", "tel:+15550100",
                                            "http://example.org/a", "https://example.org/b?c#d"};
  for (const auto& outcome : open_each(allowed)) EXPECT_EQ(outcome, json::array({"ok"}));
  EXPECT_EQ(*opened_, allowed);

  opened_->clear();
  const auto refused = open_each({"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                                  "ftp://example.org/", "casement://localhost/"});
  for (const auto& outcome : refused) EXPECT_EQ(outcome[0], "err") << outcome;
  EXPECT_TRUE(opened_->empty());

  const auto open_path = run_script(webview_, "try { await window.__CASEMENT__.opener.openPath('/tmp'); return 'opened'; }"
                                              "catch (reason) { return String(reason); }");
  EXPECT_EQ(open_path.json, R"("Command plugin:opener|open_path not allowed by ACL")");
  EXPECT_TRUE(opened_->empty());
}

TEST_F(Opener, RemotePageAndCrossOriginFrameAreRefused) {
  site_.page("/", e2e::remote_page);
  site_.page("/framed", "<!doctype html><script>window.__CASEMENT__.opener.openUrl('https://example.org/')"
                        ".then(() => parent.postMessage('opened', '*'), (reason) => parent.postMessage(String(reason), '*'));</script>");

  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  EXPECT_EQ(open_each({"https://example.org/"}),
            json::parse(R"([["err", "Command plugin:opener|open_url not allowed by ACL"]])"));

  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  const auto framed = run_script(webview_,
      "const answer = new Promise((resolve) => addEventListener('message', (e) => resolve(e.data), {once: true}));"
      "const frame = document.createElement('iframe'); frame.src = " + json(site_.url("/framed")).dump() + ";"
      "document.body.appendChild(frame); return await answer;");
  ASSERT_TRUE(framed.ok) << framed.error;
  EXPECT_EQ(framed.json, R"("Command plugin:opener|open_url not allowed by ACL")");
  EXPECT_TRUE(opened_->empty());
}

TEST_F(Opener, LinksToOtherOriginsGoToTheLauncherFromLocalPages) {
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  click_link("https://example.org/blank", "_blank");
  click_link("https://example.org/ctrl", "", true);
  click_link("casement://localhost/index.html", "_blank");  // same origin: left alone
  // Calls arrive in the order of the clicks: once the last is in, the one before was decided.
  click_link("https://example.org/last", "_blank");
  ASSERT_TRUE(e2e::run_until([&] { return opened_->size() >= 3; }));
  EXPECT_EQ(*opened_, (std::vector<std::string>{"https://example.org/blank", "https://example.org/ctrl",
                                                "https://example.org/last"}));
  // The remote site's links do not reach the opener at all: see navigation_test.cpp.
}

}  // namespace
