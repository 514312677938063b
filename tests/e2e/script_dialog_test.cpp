// A page's alert, confirm and prompt dialogs on the real engine: a page that opens them in a loop
// cannot trap the person, whose history and reload keys still work, and after the first few
// dialogs the shell offers to stop them.
#include "app_fixture.hpp"

#include "page_requests/script_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using e2e::run_script;
using nlohmann::json;

const std::string local_page = "casement://localhost/";

// Opens alerts for ever, as soon as it loads: only the shell can end it.
const char* trap = "<!doctype html><p id=trap>trap</p><script>for (let n = 1; ; ++n) alert('again ' + n);</script>";

// Every dialog a page asks any web view for, whether or not it is shown.
class DialogRequests {
public:
  DialogRequests()
      : signal_(g_signal_lookup("script-dialog", WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(signal_, 0, &DialogRequests::seen, this, nullptr)) {}
  ~DialogRequests() { g_signal_remove_emission_hook(signal_, hook_); }
  DialogRequests(const DialogRequests&) = delete;
  DialogRequests& operator=(const DialogRequests&) = delete;

  std::size_t count() const { return messages_.size(); }
  const std::vector<std::string>& messages() const { return messages_; }

private:
  static gboolean seen(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* dialog = static_cast<WebKitScriptDialog*>(g_value_get_boxed(&values[1]));
    const char* message = webkit_script_dialog_get_message(dialog);
    static_cast<DialogRequests*>(data)->messages_.emplace_back(message ? message : "");
    return TRUE;
  }
  guint signal_;
  gulong hook_;
  std::vector<std::string> messages_;
};

// The dialog the shell shows over `window`, once the X server has it on the screen.
GtkDialog* shown_dialog(GtkWindow* window) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = toplevels; item && !found; item = item->next) {
    auto* candidate = GTK_WINDOW(item->data);
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(candidate));
    if (GTK_IS_DIALOG(candidate) && gtk_window_get_transient_for(candidate) == window &&
        gtk_widget_get_mapped(GTK_WIDGET(candidate)) && native &&
        !(gdk_window_get_state(native) & GDK_WINDOW_STATE_WITHDRAWN))
      found = GTK_DIALOG(candidate);
  }
  g_list_free(toplevels);
  return found;
}

// The check box of the offer to stop the page's dialogs, if the dialog makes it.
GtkWidget* stop_offer(GtkDialog* dialog) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)));
  GtkWidget* found = nullptr;
  for (GList* item = children; item && !found; item = item->next)
    if (GTK_IS_CHECK_BUTTON(item->data) &&
        gtk_button_get_label(GTK_BUTTON(item->data)) == casement::stop_dialogs_label)
      found = GTK_WIDGET(item->data);
  g_list_free(children);
  return found;
}

// The texts of the labels the dialog shows above its buttons, in order.
std::vector<std::string> label_texts(GtkDialog* dialog) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)));
  std::vector<std::string> texts;
  for (GList* item = children; item; item = item->next)
    if (GTK_IS_LABEL(item->data)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(item->data)));
  g_list_free(children);
  return texts;
}

class ScriptDialogs : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    ASSERT_TRUE(start());
    window_ = app_->window("main")->window;
    ASSERT_TRUE(e2e::load(webview_, local_page));
  }

  // The view shows the page at `address`, not the shell's error page in its place, and its
  // script runs: no dialog holds it.
  bool shows(const std::string& address) {
    return e2e::run_until([&] {
             const char* uri = webkit_web_view_get_uri(webview_);
             return uri && uri == address && !webkit_web_view_is_loading(webview_);
           }) &&
           run_script(webview_, "return [location.href, document.getElementById('casement-retry') === null];").json ==
               json::array({address, true}).dump();
  }

  // Clicks OK in the dialog shown now, and waits for the page's next request.
  bool answer_ok(GtkDialog* dialog, const DialogRequests& requests) {
    const auto before = requests.count();
    return e2e::click_widget(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK)) &&
           e2e::run_until([&] { return requests.count() > before; });
  }

  GtkWindow* window_ = nullptr;
};

TEST_F(ScriptDialogs, HistoryAndReloadKeysLeaveAPageThatLoopsAlerts) {
  site_.page("/trap", trap);
  const auto address = site_.url("/trap");
  DialogRequests requests;
  // Each step starts on the trap with a dialog up; the page before it is the local front end.
  const auto open_trap = [&] {
    const auto before = requests.count();
    webkit_web_view_load_uri(webview_, address.c_str());
    return e2e::run_until([&] { return requests.count() > before; });
  };
  const struct {
    const char* what;
    std::function<bool()> press;
  } leaving[] = {
      {"Alt+Left", [&] { return e2e::press_key(webview_, GDK_KEY_Left, {GDK_KEY_Alt_L}); }},
      {"back button", [&] { return e2e::press_button(webview_, 8); }},
  };
  for (const auto& step : leaving) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(open_trap());
    ASSERT_TRUE(step.press());
    EXPECT_TRUE(shows(local_page));
  }

  // Ctrl+R loads the trap again: its new document asks again from the start.
  ASSERT_TRUE(open_trap());
  const auto firsts = [&] { return std::count(requests.messages().begin(), requests.messages().end(), "again 1"); };
  const auto before = firsts();
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_r, {GDK_KEY_Control_L}));
  ASSERT_TRUE(e2e::run_until([&] { return firsts() > before; }));
  EXPECT_EQ(webkit_web_view_get_uri(webview_), address);
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Left, {GDK_KEY_Alt_L}));
  EXPECT_TRUE(shows(local_page));
}

TEST_F(ScriptDialogs, AfterTheFirstFewTheShellOffersToStopThePagesDialogs) {
  // Twenty alerts, then a confirm and a prompt; the page notes what each answered.
  site_.page("/", R"(<!doctype html><p id=site>site</p><script>
    window.answers = [];
    for (let n = 1; n <= 20; ++n) answers.push(alert("alert " + n) === undefined);
    answers.push(confirm("confirm"), prompt("prompt", "typed"));
  </script>)");
  DialogRequests requests;
  webkit_web_view_load_uri(webview_, site_.url("/").c_str());
  for (int n = 1; n <= casement::plain_dialogs_per_document; ++n) {
    SCOPED_TRACE(n);
    GtkDialog* dialog = nullptr;
    ASSERT_TRUE(e2e::run_until([&] { return (dialog = shown_dialog(window_)) != nullptr; }));
    EXPECT_EQ(stop_offer(dialog), nullptr) << "offered at once";
    ASSERT_TRUE(answer_ok(dialog, requests));
  }
  GtkDialog* dialog = nullptr;
  ASSERT_TRUE(e2e::run_until([&] { return (dialog = shown_dialog(window_)) != nullptr; }));
  GtkWidget* offer = stop_offer(dialog);
  ASSERT_NE(offer, nullptr);
  ASSERT_TRUE(e2e::click_widget(offer));
  ASSERT_TRUE(e2e::run_until([&] { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(offer)); }));
  ASSERT_TRUE(e2e::click_widget(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK)));

  // The page runs to its end unasked: every alert returned, confirm said no and prompt nothing.
  ASSERT_TRUE(shows(site_.url("/")));
  const auto answers = run_script(webview_, "return answers;");
  ASSERT_TRUE(answers.ok) << answers.error;
  json expected = json::array();
  for (int n = 1; n <= 20; ++n) expected.push_back(true);
  expected.push_back(false);
  expected.push_back(nullptr);
  EXPECT_EQ(json::parse(answers.json), expected);
  EXPECT_EQ(shown_dialog(window_), nullptr);
  EXPECT_EQ(requests.count(), 22u) << "each request reached the shell";

  // A new document of the page may ask again.
  const auto before = requests.count();
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_F5));
  ASSERT_TRUE(e2e::run_until([&] { return shown_dialog(window_) != nullptr; }));
  EXPECT_EQ(requests.count(), before + 1);
  EXPECT_EQ(requests.messages().back(), "alert 1");
}

TEST_F(ScriptDialogs, AHugeMessageShowsOnlyItsStart) {
  // Two-byte characters, so that a cut inside one would show.
  site_.page("/", "<!doctype html><script>alert('\u00e9'.repeat(1 << 20));</script>");
  webkit_web_view_load_uri(webview_, site_.url("/").c_str());
  GtkDialog* dialog = nullptr;
  ASSERT_TRUE(e2e::run_until([&] { return (dialog = shown_dialog(window_)) != nullptr; }));
  const auto texts = label_texts(dialog);
  ASSERT_EQ(texts.size(), 2u) << "the heading and the message";
  std::string start;
  for (std::size_t n = 0; n < casement::shown_message_limit / 2; ++n) start += "\u00e9";
  EXPECT_EQ(texts[1], start + "\u2026");
}

}  // namespace
