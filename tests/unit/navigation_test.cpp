// Where navigations and new-window requests go, and which documents get a script that only
// callers of a command may have.
#include "generated_context.hpp"

#include <casement/caller_rule.hpp>
#include <casement/local_origin.hpp>
#include <casement/navigation.hpp>
#include <casement/policy.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using casement::NavigationRequest;
using casement::NavigationVerdict;
constexpr auto load = NavigationVerdict::load;
constexpr auto system = NavigationVerdict::hand_to_system;
constexpr auto refuse = NavigationVerdict::refuse;

// How the request came about.
struct How {
  bool new_context = false;
  bool link_click = false;
  unsigned button = 0;
  bool ctrl = false;
  bool shift = false;
  bool gesture = false;
};
constexpr How script{};                                       // a script on its own
constexpr How click{false, true, 1, false, false, true};      // a plain click on a link
constexpr How blank_click{true, true, 1, false, false, true};  // target="_blank"
constexpr How ctrl_click{false, true, 1, true, false, true};
constexpr How shift_click{false, true, 1, false, true, true};
constexpr How middle_click{false, true, 2, false, false, true};
constexpr How popup_in_click{true, false, 0, false, false, true};  // window.open in a click handler
constexpr How popup{true, false, 0, false, false, false};          // window.open on its own
constexpr How scripted_blank{true, true, 1, false, false, false};  // a script's click on _blank

TEST(Navigation, TheWindowShowsWebPagesAndHandsTheRestToTheSystemOnlyForTheUser) {
  struct Case {
    const char* url;
    How how;
    NavigationVerdict verdict;
  };
  const Case cases[] = {
      // The site, the local front end and documents pages make stay in the window.
      {"https://community.example.org/t/1", click, load},
      {"http://127.0.0.1:8080/", script, load},
      {"HTTPS://other.example/", script, load},
      {"casement://localhost/", click, load},
      {"about:blank", script, load},
      {"data:text/html,x", script, load},
      {"blob:https://community.example.org/0b9f", script, load},
      // A new browsing context the user asked for goes to the system's handler.
      {"https://other.example/", blank_click, system},
      {"https://community.example.org/same", blank_click, system},
      {"http://other.example/", ctrl_click, system},
      {"http://other.example/", shift_click, system},
      {"http://other.example/", middle_click, system},
      {"mailto:a@example.org", blank_click, system},
      {"tel:+15550100", popup_in_click, system},
      {"https://accounts.example/sign-in", popup_in_click, system},
      // Without the user it is a pop-up, and refused.
      {"https://accounts.example/sign-in", popup, refuse},
      {"https://other.example/", scripted_blank, refuse},
      {"mailto:a@example.org", popup, refuse},
      // A new context for anything but the web, mail and telephone is never launched.
      {"file:///etc/passwd", blank_click, refuse},
      {"ftp://example.org/", popup_in_click, refuse},
      {"casement://localhost/", blank_click, refuse},
      {"javascript:alert(1)", blank_click, refuse},
      {"data:text/html,x", popup_in_click, refuse},
      {"vintrel-app:open", ctrl_click, refuse},
      // Mail and telephone never replace the page: the system's handler after a gesture only.
      {"mailto:a@example.org", click, system},
      {"TEL:+15550100", click, system},
      {"mailto:a@example.org", script, refuse},
      // Any other scheme neither loads nor launches.
      {"file:///etc/passwd", click, refuse},
      {"zoommtg://join?x=1", click, refuse},
      {"ftp://example.org/", script, refuse},
      {"not a url", click, refuse},
      {":nothing", click, refuse},
      {"", script, refuse},
  };
  for (const auto& c : cases) {
    const NavigationRequest request{c.url, c.how.new_context, c.how.link_click, c.how.button,
                                    c.how.ctrl, c.how.shift, c.how.gesture};
    EXPECT_EQ(casement::decide_navigation(request), c.verdict)
        << c.url << " new=" << c.how.new_context << " link=" << c.how.link_click
        << " button=" << c.how.button << " ctrl=" << c.how.ctrl << " shift=" << c.how.shift
        << " gesture=" << c.how.gesture;
  }
}

TEST(Navigation, TheLocalFrontEndShowsInFramesOfItsOwnPagesOnly) {
  struct Case {
    const char* url;
    const char* top;
    bool shown;
  };
  const Case cases[] = {
      {"casement://localhost/", "https://community.example.org/", false},
      {"casement://localhost", "http://127.0.0.1:8080/", false},
      {"casement://localhost/index.html?x#y", "about:blank", false},
      {"casement://localhost/", "casement://localhost.evil/", false},
      {"casement://localhost/", "", false},
      {"casement://localhost/index.html", "casement://localhost/", true},
      {"casement://localhost/", "casement://localhost", true},
      {"casement://localhost.evil/", "https://community.example.org/", true},
      {"https://other.example/", "https://community.example.org/", true},
      {"https://other.example/", "casement://localhost/", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::may_show_in_frame(c.url, c.top), c.shown) << c.url << " in " << c.top;
}

TEST(LocalDocument, IsTheLocalOriginFramedByNothingElse) {
  const std::string local(casement::local_origin);
  EXPECT_TRUE(casement::is_local_document(local, {}));
  const std::vector<std::string> local_frames{local, local};
  EXPECT_TRUE(casement::is_local_document(local, local_frames));
  for (const auto& ancestors : std::vector<std::vector<std::string>>{
           {"https://site.example"}, {local, "https://site.example"}, {"null"}, {""}}) {
    EXPECT_FALSE(casement::is_local_document(local, ancestors)) << ancestors.back();
  }
  EXPECT_FALSE(casement::is_local_document("casement://localhost.evil", {}));
  EXPECT_FALSE(casement::is_local_document("null", {}));
}

casement::GrantEntry entry(std::optional<std::string> remote, std::vector<std::string> windows,
                           std::vector<std::string> webviews = {}) {
  casement::GrantEntry e{std::nullopt, {}, {}, std::nullopt};
  if (remote) e.remote_url = casement::compile_glob(*remote);
  for (const auto& w : windows) e.windows.push_back(casement::compile_glob(w));
  for (const auto& w : webviews) e.webviews.push_back(casement::compile_glob(w));
  return e;
}

// The rule a web process applies must say exactly what the policy says for every document.
TEST(CallerRule, AdmitsExactlyTheCallsThePolicyLetsThrough) {
  const std::string command = "plugin:opener|open_url";
  casement::Policy p;
  p.grants[command] = {entry(std::nullopt, {"main", "tool-*"}),
                       entry("https://*.example.org/*", {"main"}),
                       entry("https://docs.example.net/*", {}, {"panel"})};
  p.denials[command] = {entry(std::nullopt, {"tool-locked"}),
                        entry("https://evil.example.org/*", {"*"})};
  p.grants["plugin:window|title"] = {entry("https://*", {"*"})};

  const std::vector<std::string> windows = {"main", "tool-1", "tool-locked", "panel", "other", "Main"};
  const std::vector<std::pair<bool, std::string>> documents = {
      {true, "casement://localhost/"},
      {false, "https://community.example.org/t/1"},
      {false, "https://evil.example.org/x"},
      {false, "https://docs.example.net/a"},
      {false, "http://community.example.org/"},
      {false, "casement://localhost/"},  // a local address in another site's frame
  };
  for (const auto& window : windows) {
    const auto rule = casement::caller_rule(p, command, window);
    for (const auto& [local, url] : documents) {
      const casement::Caller caller{window, window,
                                    {local ? casement::Origin::Kind::local : casement::Origin::Kind::remote,
                                     local ? std::string(casement::local_origin) : "x"},
                                    url};
      EXPECT_EQ(rule.admits(local, url), p.resolve_access(command, caller).has_value())
          << window << " " << (local ? "local " : "remote ") << url;
    }
  }
}

TEST(CallerRule, OnTheCompiledPolicyOnlyLocalPagesOfMainMayOpenUrls) {
  static const casement::AppContext context = vintrel::generate_context();
  const auto main = casement::caller_rule(context.policy, "plugin:opener|open_url", "main");
  EXPECT_TRUE(main.admits(true, "casement://localhost/"));
  EXPECT_FALSE(main.admits(false, "https://community.example.org/"));
  EXPECT_FALSE(casement::caller_rule(context.policy, "plugin:opener|open_url", "settings")
                   .admits(true, "casement://localhost/"));
  EXPECT_FALSE(casement::caller_rule(context.policy, "plugin:opener|open_path", "main")
                   .admits(true, "casement://localhost/"));
}

}  // namespace
