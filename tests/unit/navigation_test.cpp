// Where navigations and new-window requests go, and which documents get a script that only
// callers of a command may have.
#include "generated_context.hpp"
#include "navigation/context_menu.hpp"
#include "navigation/gestures.hpp"
#include "navigation/launches.hpp"
#include "page_scripts/page_scripts.hpp"
#include "recording_launcher.hpp"

#include "policy/caller_rule.hpp"
#include "url/local_origin.hpp"
#include "navigation/navigation.hpp"
#include <casement/policy.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using casement::NavigationRequest;
using casement::NavigationVerdict;
// Short names so that a table row reads as address, how, verdict. Within this namespace `system`
// means this verdict, not the C library function of the same name.
constexpr auto load = NavigationVerdict::load;
constexpr auto system = NavigationVerdict::hand_to_system;
constexpr auto refuse = NavigationVerdict::refuse;

// How the request came about.
struct How {
  // The constants below fill these fields by position, and the order is also that of the request
  // fields after the address. A field added or moved in the middle would silently change what each
  // constant means.
  bool new_context = false;
  bool link_click = false;
  // In the constants below 1 is the plain click's button and 2 the middle one; 0 stands for a
  // request with no mouse button behind it.
  unsigned button = 0;
  bool ctrl = false;
  bool shift = false;
  // The engine's own flag that a person acted. GestureGate takes it as necessary, but where it can
  // see presses it asks for one of those as well.
  bool gesture = false;
};
constexpr How script{};                                       // a script on its own
constexpr How click{false, true, 1, false, false, true};      // a plain click on a link
constexpr How blank_click{true, true, 1, false, false, true};  // target="_blank"
// new_context stays false here and in the next two: the modifier or the middle button alone has to
// turn a link click into a launch.
constexpr How ctrl_click{false, true, 1, true, false, true};
constexpr How shift_click{false, true, 1, false, true, true};
constexpr How middle_click{false, true, 2, false, false, true};
constexpr How popup_in_click{true, false, 0, false, false, true};  // window.open in a click handler
constexpr How popup{true, false, 0, false, false, false};          // window.open on its own
// Differs from blank_click in the gesture flag alone, so a link click with button 1 is not taken
// as proof that a person acted.
constexpr How scripted_blank{true, true, 1, false, false, false};  // a script's click on _blank

TEST(Navigation, TheWindowShowsWebPagesAndHandsTheRestToTheSystemOnlyForTheUser) {
  struct Case {
    const char* url;
    How how;
    NavigationVerdict verdict;
  };
  // Scheme and context are weighed together. data: loads in the window but is refused as a new
  // context, and mailto: is handed over on a click but refused from a script. The HTTPS: and TEL:
  // rows hold scheme matching to ignoring case, and the last three rows hold text with no usable
  // scheme to a refusal.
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
    // Filled by position, in the order the designated initialisers further down spell out. The
    // post and sandboxed fields are not given and keep their defaults.
    const NavigationRequest request{c.url, c.how.new_context, c.how.link_click, c.how.button,
                                    c.how.ctrl, c.how.shift, c.how.gesture};
    // The whole of `how` is printed because the address alone does not tell which row failed.
    EXPECT_EQ(casement::decide_navigation(request), c.verdict)
        << c.url << " new=" << c.how.new_context << " link=" << c.how.link_click
        << " button=" << c.how.button << " ctrl=" << c.how.ctrl << " shift=" << c.how.shift
        << " gesture=" << c.how.gesture;
  }
}

// With a body, requests that would otherwise be launched turn into refusals: https with
// blank_click gives `system` in the table above and `refuse` here. The last row shows that the
// body does not stop a load in the window.
TEST(Navigation, ARequestWithABodyIsNeverHandedToTheSystem) {
  struct Case {
    const char* url;
    How how;
    NavigationVerdict verdict;
  };
  // A form's POST: the system would get the bare address, as a GET.
  const Case cases[] = {
      {"https://other.example/form", blank_click, refuse},
      {"https://other.example/form", popup_in_click, refuse},
      {"https://other.example/form", ctrl_click, refuse},
      {"mailto:a@example.org", click, refuse},
      {"https://community.example.org/reply", click, load},  // the window itself can send it
  };
  for (const auto& c : cases) {
    NavigationRequest request{c.url, c.how.new_context, c.how.link_click, c.how.button,
                              c.how.ctrl, c.how.shift, c.how.gesture};
    // Set by name after the positional part, which ends at the gesture flag. Without this line the
    // first four rows would come out as `system`.
    request.post = true;
    EXPECT_EQ(casement::decide_navigation(request), c.verdict) << c.url;
  }
}

// Takes kinds of request that the first table hands to the system and adds the sandbox flag, which
// has to win over the gesture. An ordinary https click still loads, so the flag limits launches
// and not navigation as such.
TEST(Navigation, AFrameSandboxedWithoutLaunchRightsHandsNothingToTheSystem) {
  struct Case {
    const char* url;
    How how;
    NavigationVerdict verdict;
  };
  const Case cases[] = {
      {"tel:+15550100", click, refuse},
      {"mailto:a@example.org", click, refuse},
      {"https://other.example/", ctrl_click, refuse},
      {"https://other.example/", blank_click, refuse},
      {"https://other.example/", popup_in_click, refuse},
      {"https://community.example.org/next", click, load},  // the frame itself still navigates
  };
  for (const auto& c : cases) {
    NavigationRequest request{c.url, c.how.new_context, c.how.link_click, c.how.button,
                              c.how.ctrl, c.how.shift, c.how.gesture};
    // The flag is already the outcome for the frame; how a sandbox's tokens lead to launch rights
    // is checked separately in the next test.
    request.sandboxed = true;
    EXPECT_EQ(casement::decide_navigation(request), c.verdict) << c.url;
  }
}

// Tokens have to be split at white space and compared whole, without regard to case. A substring
// search would wrongly accept "xallow-popups" and "allow-popups-to-escape-sandbox", and splitting
// at spaces alone would miss the last row, where a tab, a newline and a form feed stand around the
// tokens.
TEST(Navigation, ASandboxGivesLaunchRightsWithPopUpsOrTopNavigationOnly) {
  const struct {
    const char* tokens;
    bool allows;
  } cases[] = {
      {"", false},
      {"allow-scripts allow-same-origin allow-forms allow-modals", false},
      {"allow-popups-to-escape-sandbox", false},
      {"allow-top-navigationx", false},
      {"xallow-popups", false},
      {"allow-popups", true},
      {"allow-scripts allow-popups", true},
      {"allow-top-navigation", true},
      {"allow-top-navigation-by-user-activation", true},
      {"allow-top-navigation-to-custom-protocols", true},
      {"ALLOW-POPUPS", true},
      {"\tallow-scripts\n allow-popups\f", true},
  };
  // The quotes in the message make leading and trailing white space visible when a row fails.
  for (const auto& c : cases)
    EXPECT_EQ(casement::sandbox_allows_launch(c.tokens), c.allows) << '"' << c.tokens << '"';
}

// What a person's presses on a web view let its pages launch. Each step happens `after` the one
// before it: a press on the view, or a request (with the engine's own gesture flag).
TEST(GestureGate, OnePressLaunchesOnceWhileFresh) {
  using casement::GestureGate;
  using namespace std::chrono_literals;
  using ms = std::chrono::milliseconds;
  // Taken from the code under test, so the rows at the edge of the span follow the constant when
  // it changes.
  const ms lifetime = casement::gesture_lifetime;
  // Either a press or a request, told apart by `press`. A press leaves the remaining fields at
  // their defaults, and the loop below does not look at them.
  struct Step {
    // Added to the running time, not counted from the start of the case: lifetime - 1ms followed
    // by 1ms puts the second step exactly one lifetime after the step before them.
    ms after;
    bool press;  // else a request
    const char* url = "";
    How how = {};
    bool post = false;
    NavigationVerdict verdict = refuse;
  };
  const auto press = [](ms after = 0ms) { return Step{after, true}; };
  // Leaves `post` false; the one row with a body builds its Step directly.
  const auto ask = [](const char* url, How how, NavigationVerdict verdict, ms after = 0ms) {
    return Step{after, false, url, how, false, verdict};
  };
  const char* site = "https://other.example/";
  const char* mail = "mailto:a@example.org";
  struct Case {
    const char* name;
    // Goes to the GestureGate constructor. When true, a launch needs a recorded press; when false,
    // the gate falls back on the engine's gesture flag and rations it.
    bool sees_presses;
    std::vector<Step> steps;
  };
  // The span is open at its end: a request one lifetime after the press is refused, 1ms earlier it
  // passes. In the row without presses the first request launches at time 0, the one at lifetime -
  // 1ms is refused and the one at lifetime passes, so the span runs from the last launch and
  // refused requests do not extend it. The last request there comes a full lifetime later but
  // lacks the gesture flag, and is refused for that.
  const Case cases[] = {
      {"one press, one pop-up of fifty", true,
       {press(), ask(site, popup_in_click, system), ask(site, popup_in_click, refuse),
        ask(mail, popup_in_click, refuse), ask(mail, click, refuse), ask("tel:1", click, refuse)}},
      {"the engine's word is needed too", true,
       {press(), ask(site, popup, refuse), ask(site, popup_in_click, system)}},
      {"no press, no launch", true, {ask(site, popup_in_click, refuse), ask(mail, click, refuse)}},
      {"a press lapses", true,
       {press(), ask(site, popup_in_click, refuse, lifetime)}},
      {"just before it lapses", true,
       {press(), ask(site, popup_in_click, system, lifetime - 1ms)}},
      {"a new press renews", true,
       {press(), ask(site, popup_in_click, system), ask(site, popup_in_click, refuse), press(1s),
        ask(mail, click, system), ask(site, popup_in_click, refuse)}},
      {"what loads in the window spends nothing", true,
       {press(), ask(site, click, load), ask("about:blank", script, load), ask(mail, click, system)}},
      {"a refused scheme spends nothing", true,
       {press(), ask("file:///etc/passwd", blank_click, refuse), ask(mail, click, system)}},
      {"a refused post spends nothing", true,
       {press(), Step{0ms, false, site, blank_click, true, refuse}, ask(site, blank_click, system)}},
      // Where the view's presses cannot be seen, the engine's word lets one through per lifetime.
      {"without presses: one per lifetime", false,
       {ask(site, popup_in_click, system), ask(site, popup_in_click, refuse),
        ask(mail, click, refuse, lifetime - 1ms), ask(mail, click, system, 1ms),
        ask(site, popup, refuse, lifetime)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One gate lives through all steps of a case, since what earlier steps spent is the thing
    // being checked, and a new one is made for the next case so that nothing carries over.
    GestureGate gate(c.sees_presses);
    // An hour past the clock's epoch, so a time point left at its default value lies well in the
    // past instead of looking like a press made just now.
    auto now = casement::GestureClock::time_point{} + 1h;
    // Counts presses as well as requests, from 1, so a failure message points at the position in
    // the row's list.
    int n = 0;
    for (const auto& step : c.steps) {
      // Time moves before the step is acted on; the other way round each delay would fall to the
      // following step.
      now += step.after;
      ++n;
      // A press has no verdict to compare, so the loop goes on before the request is built.
      if (step.press) {
        gate.pressed(now);
        continue;
      }
      const NavigationRequest request{.url = step.url,
                                      .new_context = step.how.new_context,
                                      .link_click = step.how.link_click,
                                      .mouse_button = step.how.button,
                                      .ctrl = step.how.ctrl,
                                      .shift = step.how.shift,
                                      .user_gesture = step.how.gesture,
                                      .post = step.post};
      // Called once per step and its result kept, because deciding can spend the press: a second
      // call for the same step could answer differently.
      const auto gated = gate.decide(request, now);
      EXPECT_EQ(gated.verdict, step.verdict) << "step " << n << " " << step.url;
      // Only what the engine would have launched is logged as refused by the gate.
      const bool engine_would_launch = casement::decide_navigation(request) == system;
      EXPECT_EQ(gated.refused_because.empty(), !(engine_would_launch && gated.verdict == refuse))
          << "step " << n << " " << step.url;
    }
  }
}

using Logged = std::vector<std::pair<casement::LogLevel, std::string>>;

// The sink keeps a reference to the vector, not a copy, so `logged` has to outlive each copy of
// the sink, including one held for a late answer from the launcher.
casement::LogSink log_into(Logged& logged) {
  return [&logged](casement::LogLevel level, const std::string& line) {
    logged.emplace_back(level, line);
  };
}

// Carrying out requests of one web view whose person pressed (or not) just before: what the
// frame loads, what reaches the launcher and what is logged.
TEST(CarryOut, HandsWhatTheGateLetsOutToTheLauncherOnceAndLogsWhatGoesWrong) {
  using casement::LogLevel;
  using unit::Launched;
  struct Ask {
    const char* url;
    How how;
    // What carry_out must return: true when the frame itself should go on and load. False covers
    // both a request handed to the system and a refused one; `launched` and `logged` tell those
    // two apart.
    bool loads;
  };
  struct Case {
    const char* name;
    // Whether the gate is told of a press at the very moment of the requests; lapsing is left to
    // the gate's own test.
    bool pressed;
    std::vector<Ask> asks;
    // The error the recording launcher reports back; empty lets the launch succeed.
    std::optional<std::string> launch_error;
    std::vector<Launched> launched;
    // Compared as a whole, so level, wording, order and the absence of further lines all count.
    Logged logged;
  };
  const char* site = "https://other.example/";
  const char* mail = "mailto:a@example.org";
  // In the second row two identical requests give one launch and one message, as the first spends
  // the press. The file: row logs nothing, since the address is refused before the gate matters. A
  // gate refusal is logged as a message and a failed launch as a warning; the failed one still
  // appears in `launched`, because the launcher was reached.
  const Case cases[] = {
      {"a click loads in the window", true, {{site, click, true}}, {}, {}, {}},
      {"a press hands one launch", true,
       {{site, popup_in_click, false}, {site, popup_in_click, false}},
       {},
       {{"url", site}},
       {{LogLevel::message, "casement: https://other.example/ was refused: no fresh, unspent "
                            "press of the person's asked for it"}}},
      {"without a press nothing is handed", false, {{mail, click, false}}, {}, {},
       {{LogLevel::message, "casement: mailto:a@example.org was refused: no fresh, unspent "
                            "press of the person's asked for it"}}},
      {"a refused scheme is not handed", true, {{"file:///etc/passwd", blank_click, false}}, {}, {}, {}},
      {"a failed launch is logged", true, {{mail, click, false}}, "no handler", {{"url", mail}},
       {{LogLevel::warning, "casement: mailto:a@example.org could not be opened: no handler"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared with the launcher, so the test can set the error beforehand and read afterwards what
    // arrived.
    auto record = std::make_shared<unit::Record>();
    record->error = c.launch_error;
    unit::RecordingLauncher launcher(record);
    Logged logged;
    // This gate relies on presses, which is why the row without one refuses even though `click`
    // carries the engine's gesture flag.
    casement::GestureGate gate(true);
    const auto now = casement::GestureClock::time_point{} + std::chrono::hours(1);
    if (c.pressed) gate.pressed(now);
    for (const auto& ask : c.asks) {
      // The ctrl and shift fields are left out, as no row of this table uses them. A row with
      // ctrl_click would be judged here as a plain click.
      const NavigationRequest request{.url = ask.url,
                                      .new_context = ask.how.new_context,
                                      .link_click = ask.how.link_click,
                                      .mouse_button = ask.how.button,
                                      .user_gesture = ask.how.gesture};
      // Each request gets a new sink, but all of them write to the same vector, so lines of
      // several requests end up in order.
      EXPECT_EQ(casement::carry_out(request, gate, now, launcher, log_into(logged)), ask.loads)
          << ask.url;
    }
    // Checked after the last request, so a launch too many shows up as well as a missing one.
    EXPECT_EQ(record->launched, c.launched);
    EXPECT_EQ(logged, c.logged);
  }
}

// The system may answer after the request, its web view and the sink handed in are all gone.
TEST(CarryOut, LogsALaunchThatFailsLater) {
  auto record = std::make_shared<unit::Record>();
  // Makes the launcher keep the answering callback in `held` instead of calling it at once, so the
  // test chooses when the answer comes.
  record->hold = true;
  unit::RecordingLauncher launcher(record);
  Logged logged;
  {
    // The address, the gate and the sink passed below all end with this block. Whatever the
    // callback needs later has to be owned by it; a reference to any of these would dangle by the
    // time the answer arrives.
    const std::string url = "mailto:a@example.org";
    casement::GestureGate gate(false);
    // A gate that cannot see presses lets this first gesture through, so no pressed() call is
    // needed. The return is false because the request goes to the launcher and the frame loads
    // nothing.
    EXPECT_FALSE(casement::carry_out({.url = url, .link_click = true, .mouse_button = 1, .user_gesture = true},
                                     gate, casement::GestureClock::time_point{}, launcher, log_into(logged)));
  }
  // An ASSERT, because front() on an empty vector further down would be undefined.
  ASSERT_EQ(record->held.size(), 1u);
  // Handing a request over logs nothing by itself; the warning may come only with the answer.
  EXPECT_TRUE(logged.empty());
  // Plays the system's late answer. The launcher and `logged` are still alive, since they were
  // made outside the block.
  record->held.front()("no handler");
  EXPECT_EQ(logged, (Logged{{casement::LogLevel::warning,
                             "casement: mailto:a@example.org could not be opened: no handler"}}));
}

TEST(ContextMenu, EntriesThatLeaveThePageDoWhatThePersonChoseOrGo) {
  using casement::MenuEntryKind;
  using casement::MenuEntryVerdict;
  // The verdict follows from the kind of entry, the address it concerns and whether developer
  // tools are on.
  struct Case {
    MenuEntryKind kind;
    const char* address;
    MenuEntryVerdict verdict;
    // Off unless a row says otherwise; the two rows that turn it on stand at the end.
    bool devtools = false;
  };
  // The kind decides which schemes are accepted. A blob: address may be saved but not opened
  // elsewhere, and javascript: may be copied but not saved. Inspect depends on the developer tools
  // flag, with no address given, and the last row shows that this flag does not widen what may be
  // saved.
  const Case cases[] = {
      {MenuEntryKind::other, "", MenuEntryVerdict::keep},
      {MenuEntryKind::other, "javascript:x", MenuEntryVerdict::keep},
      {MenuEntryKind::save, "https://community.example.org/a.png", MenuEntryVerdict::save},
      {MenuEntryKind::save, "blob:https://community.example.org/0b9f", MenuEntryVerdict::save},
      {MenuEntryKind::save, "data:image/png;base64,AAAA", MenuEntryVerdict::save},
      {MenuEntryKind::save, "javascript:alert(1)", MenuEntryVerdict::remove},
      {MenuEntryKind::save, "file:///etc/passwd", MenuEntryVerdict::remove},
      {MenuEntryKind::save, "", MenuEntryVerdict::remove},
      {MenuEntryKind::open_elsewhere, "https://other.example/", MenuEntryVerdict::hand_to_system},
      {MenuEntryKind::open_elsewhere, "mailto:a@example.org", MenuEntryVerdict::hand_to_system},
      {MenuEntryKind::open_elsewhere, "blob:https://community.example.org/0b9f", MenuEntryVerdict::remove},
      {MenuEntryKind::open_elsewhere, "casement://localhost/", MenuEntryVerdict::remove},
      {MenuEntryKind::open_elsewhere, "file:///etc/passwd", MenuEntryVerdict::remove},
      {MenuEntryKind::open_elsewhere, "", MenuEntryVerdict::remove},  // a frame: the engine says not which
      {MenuEntryKind::copy_link, "https://other.example/", MenuEntryVerdict::copy_address},
      {MenuEntryKind::copy_link, "javascript:x", MenuEntryVerdict::copy_address},  // only text
      {MenuEntryKind::copy_link, "", MenuEntryVerdict::remove},
      {MenuEntryKind::inspect, "", MenuEntryVerdict::remove},
      {MenuEntryKind::inspect, "", MenuEntryVerdict::keep, true},
      {MenuEntryKind::save, "file:///etc/passwd", MenuEntryVerdict::remove, true},
  };
  // The kind is printed as a number because a scoped enum has no stream output of its own.
  for (const auto& c : cases)
    EXPECT_EQ(casement::decide_menu_entry(c.kind, c.address, c.devtools), c.verdict)
        << static_cast<int>(c.kind) << " " << c.address << " " << c.devtools;
}

// A link's entries read alike on every platform; the others keep the engine's words.
TEST(ContextMenu, TheShellNamesTheLinkEntriesItCarriesOut) {
  using casement::MenuEntryKind;
  using casement::MenuSubject;
  // A non-empty label replaces the engine's wording. An empty one, as for an image or for saving,
  // leaves it alone, so callers have to test for empty before setting a label.
  EXPECT_EQ(casement::menu_entry_label(MenuEntryKind::open_elsewhere, MenuSubject::link),
            "Open Link in Browser");
  EXPECT_EQ(casement::menu_entry_label(MenuEntryKind::copy_link, MenuSubject::link),
            "Copy Link Address");
  EXPECT_EQ(casement::menu_entry_label(MenuEntryKind::open_elsewhere, MenuSubject::image), "");
  EXPECT_EQ(casement::menu_entry_label(MenuEntryKind::save, MenuSubject::link), "");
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

// Takes the document's origin and the origins of its ancestor frames. With no ancestors the
// document's own origin decides; otherwise each ancestor has to be local too.
TEST(LocalDocument, IsTheLocalOriginFramedByNothingElse) {
  const std::string local(casement::local_origin);
  EXPECT_TRUE(casement::is_local_document(local, {}));
  const std::vector<std::string> local_frames{local, local};
  EXPECT_TRUE(casement::is_local_document(local, local_frames));
  // The list {local, site} fails although its first ancestor is local, so checking one end of the
  // chain is not enough. Each list has at least one element, which back() in the message relies
  // on.
  for (const auto& ancestors : std::vector<std::vector<std::string>>{
           {"https://site.example"}, {local, "https://site.example"}, {"null"}, {""}}) {
    EXPECT_FALSE(casement::is_local_document(local, ancestors)) << ancestors.back();
  }
  // Having no ancestors does not help a document whose own origin is not local, and a longer host
  // that begins like the local one does not match.
  EXPECT_FALSE(casement::is_local_document("casement://localhost.evil", {}));
  EXPECT_FALSE(casement::is_local_document("null", {}));
}

// Builds one grant or denial from plain text. No remote pattern makes an entry for local pages, a
// pattern makes one for remote addresses that match it; windows and webviews are matched by label,
// also with globs.
casement::GrantEntry entry(std::optional<std::string> remote, std::vector<std::string> windows,
                           std::vector<std::string> webviews = {}) {
  // Filled by position, so this line depends on the field order of GrantEntry. Patterns are added
  // below only where the caller gave some.
  casement::GrantEntry e{std::nullopt, {}, {}, std::nullopt};
  if (remote) e.remote_url = casement::compile_glob(*remote);
  for (const auto& w : windows) e.windows.push_back(casement::compile_glob(w));
  for (const auto& w : webviews) e.webviews.push_back(casement::compile_glob(w));
  return e;
}

// The rule a web process applies must say exactly what the policy says for every document.
TEST(CallerRule, AdmitsExactlyTheCallsThePolicyLetsThrough) {
  const std::string command = "plugin:opener|open_url";
  // The same policy feeds both sides of the comparison: caller_rule, worked out beforehand for a
  // window, and resolve_access, asked call by call.
  casement::Policy p;
  // Covers a local grant with a label glob, a remote grant by window and a remote grant by web
  // view alone.
  p.grants[command] = {entry(std::nullopt, {"main", "tool-*"}),
                       entry("https://*.example.org/*", {"main"}),
                       entry("https://docs.example.net/*", {}, {"panel"})};
  // Denials that overlap the grants: tool-locked also matches tool-*, and the evil host also
  // matches *.example.org. A rule built from grants alone would disagree with the policy on both.
  p.denials[command] = {entry(std::nullopt, {"tool-locked"}),
                        entry("https://evil.example.org/*", {"*"})};
  // A broad grant for another command. If caller_rule mixed commands up, window "other" would be
  // admitted on https pages here while the policy refuses the call.
  p.grants["plugin:window|title"] = {entry("https://*", {"*"})};

  // Beside the labels the policy names there is one it does not mention and one, "Main", that
  // differs in case alone.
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
    // Built once per window and then asked about each document, so it has to hold for addresses
    // not known when it was made.
    const auto rule = casement::caller_rule(p, command, window);
    for (const auto& [local, url] : documents) {
      // The same label is given twice, for the window and for its web view, which is how "panel"
      // can match an entry that lists web views and no windows.
      const casement::Caller caller{window, window,
                                    {local ? casement::Origin::Kind::local : casement::Origin::Kind::remote,
                                     local ? std::string(casement::local_origin) : "x"},
                                    url};
      // No expected answers are written down: the policy itself is the measure, and a change made
      // to one side alone shows up as a mismatch. Fixed answers for one command are in the next
      // test.
      EXPECT_EQ(rule.admits(local, url), p.resolve_access(command, caller).has_value())
          << window << " " << (local ? "local " : "remote ") << url;
    }
  }
}

// Works on the policy generated for the application, so a change to its grants can fail this test
// without any change to caller_rule.
TEST(CallerRule, OnTheCompiledPolicyOnlyLocalPagesOfMainMayOpenUrls) {
  static const casement::AppContext context = vintrel::generate_context();
  const auto main = casement::caller_rule(context.policy, "plugin:opener|open_url", "main");
  EXPECT_TRUE(main.admits(true, "casement://localhost/"));
  EXPECT_FALSE(main.admits(false, "https://community.example.org/"));
  // Same command and same local page, but another window: the grant does not extend to "settings".
  EXPECT_FALSE(casement::caller_rule(context.policy, "plugin:opener|open_url", "settings")
                   .admits(true, "casement://localhost/"));
  // The grant for opening addresses does not bring the one for opening paths with it, even in the
  // main window.
  EXPECT_FALSE(casement::caller_rule(context.policy, "plugin:opener|open_path", "main")
                   .admits(true, "casement://localhost/"));
}

// Both platforms run a gated script under the rule of its command for the window it is in.
TEST(ScriptGates, EachGatingCommandOnceInTheScriptsOrderUnderTheWindowsRule) {
  casement::Policy p;
  p.grants["plugin:opener|open_url"] = {entry(std::nullopt, {"main"})};
  p.grants["plugin:window|title"] = {entry("https://*", {"*"})};
  // The second field is the command that gates the script, and an empty one leaves the script
  // ungated, so "bridge" and "b" add nothing to the gates. "a" and "d" share a command and have to
  // share one gate.
  const std::vector<casement::PageScript> scripts = {
      {"bridge", ""},
      {"a", "plugin:window|title"},
      {"b", ""},
      {"c", "plugin:opener|open_url"},
      {"d", "plugin:window|title"},
  };
  const auto main = casement::script_gates(scripts, p, "main");
  std::vector<std::string> commands;
  for (const auto& gate : main.gates) commands.push_back(gate.command);
  // The order is that of first use: the title command comes from "a", open_url from "c", and "d"
  // repeats the first without adding an entry.
  EXPECT_EQ(commands, (std::vector<std::string>{"plugin:window|title", "plugin:opener|open_url"}));
  // rule() gives a pointer, and the next line goes through it, so a null result has to end the
  // test here.
  ASSERT_TRUE(main.rule("plugin:opener|open_url"));
  EXPECT_TRUE(main.rule("plugin:opener|open_url")->local);
  ASSERT_TRUE(main.rule("plugin:window|title"));
  EXPECT_TRUE(main.rule("plugin:window|title")->admits(false, "https://community.example.org/"));
  // Null means that no script in the list is gated by this command. It says nothing about whether
  // the policy would allow the call.
  EXPECT_EQ(main.rule("plugin:opener|open_path"), nullptr);

  const auto other = casement::script_gates(scripts, p, "other");
  // The policy grants this window nothing for the command, yet the rule is there: it exists
  // because a script names the command, and it turns local pages away. Code using the gates must
  // not read a present rule as permission.
  ASSERT_TRUE(other.rule("plugin:opener|open_url"));
  EXPECT_FALSE(other.rule("plugin:opener|open_url")->local);
}

}  // namespace
