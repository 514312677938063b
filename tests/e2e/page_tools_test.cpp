// What the window gives a person on the site's pages beside the pages' own: spelling guesses
// while writing, find in page, print. Real keys and clicks through the X server.
#include "app_fixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using e2e::run_script;
using e2e::run_until;

class PageTools : public e2e::AppTest {
protected:
  // Types `text` as a person would, key by key, into what has the focus.
  bool type(std::string_view text) {
    for (const char c : text)
      if (!e2e::press_key(webview_, gdk_unicode_to_keyval(static_cast<guint32>(c)))) return false;
    return true;
  }

  // Whether the page's script `condition` comes true.
  bool page_comes_to(const std::string& condition) {
    return run_until([&] { return run_script(webview_, "return " + condition + ";").json == "true"; });
  }
};

// A text field across the middle of the view, where the pointer goes, its words centred on it.
constexpr char writing_page[] = R"(<!doctype html><style>html,body{margin:0;height:100%}
  textarea{position:fixed;left:0;top:calc(50% - 40px);width:100%;height:80px;padding:0;border:0;
  box-sizing:border-box;font:48px sans-serif;text-align:center;resize:none}</style>
  <textarea spellcheck="true"></textarea>)";

// The engine's spelling guesses the shell leaves in the context menu.
std::vector<std::string> spelling_guesses(WebKitContextMenu* menu) {
  std::vector<std::string> guesses;
  for (GList* i = webkit_context_menu_get_items(menu); i; i = i->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
    if (webkit_context_menu_item_get_stock_action(item) != WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS)
      continue;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* action = webkit_context_menu_item_get_action(item);
    guesses.emplace_back(action ? gtk_action_get_label(action) : "");
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  return guesses;
}

TEST_F(PageTools, AMisspeltWordGetsTheEnginesGuessesInTheContextMenu) {
  ASSERT_TRUE(start_on_site(writing_page));
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(page_comes_to("document.activeElement === document.querySelector('textarea')"));
  ASSERT_TRUE(type("wrold "));
  ASSERT_TRUE(page_comes_to("document.querySelector('textarea').value === 'wrold '"));

  // After the shell's own handler has had the menu.
  std::vector<std::string> guesses;
  const gulong handler = g_signal_connect(
      webview_, "context-menu",
      G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                     std::vector<std::string>* guesses) {
        *guesses = spelling_guesses(menu);
        return FALSE;
      }),
      &guesses);
  ASSERT_TRUE(e2e::press_button(webview_, 3));  // in the middle of the view, on the word
  const auto labels = e2e::context_menu_labels(webview_);
  g_signal_handler_disconnect(webview_, handler);
  ASSERT_FALSE(guesses.empty()) << "no guesses among " << testing::PrintToString(labels);
  EXPECT_NE(std::find(guesses.begin(), guesses.end(), "world"), guesses.end())
      << testing::PrintToString(guesses);

  // Choosing one puts it in place of the word.
  GtkWidget* item = e2e::context_menu_item(webview_, guesses.front());
  ASSERT_TRUE(item);
  ASSERT_TRUE(e2e::click_widget(item));
  EXPECT_TRUE(page_comes_to("document.querySelector('textarea').value === '" + guesses.front() +
                            " '"));
}

// The first widget of `type` under `widget`, leaving out what the page draws.
GtkWidget* find_widget(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
  if (!GTK_IS_CONTAINER(widget) || WEBKIT_IS_WEB_VIEW(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), type);
  g_list_free(children);
  return found;
}

// "apple" three times, whatever its case, one in each of three paragraphs.
constexpr char fruit_page[] = R"(<!doctype html><p id=one>An apple</p><p id=two>A pear</p>
  <p id=three>Apple pie</p><p id=four>pineapple</p>)";

TEST_F(PageTools, CtrlFFindsCountsAndStepsThroughTheMatches) {
  ASSERT_TRUE(start_on_site(fruit_page));
  GtkWidget* layer = GTK_WIDGET(app_->window("main")->page_layer);
  GtkWidget* field = find_widget(layer, GTK_TYPE_ENTRY);
  GtkWidget* count = find_widget(layer, GTK_TYPE_LABEL);
  ASSERT_TRUE(field && count) << "no find bar over the page";
  EXPECT_FALSE(gtk_widget_is_visible(field));
  // A person reading the page: it has the focus.
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(run_until([&] { return gtk_widget_has_focus(GTK_WIDGET(webview_)); }));

  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_f, {GDK_KEY_Control_L}));
  ASSERT_TRUE(run_until([&] { return gtk_widget_is_visible(field) && gtk_widget_has_focus(field); }));
  ASSERT_TRUE(type("apple"));
  const auto counted = [&] { return std::string(gtk_label_get_text(GTK_LABEL(count))); };
  EXPECT_TRUE(run_until([&] { return counted() == "3 matches"; })) << counted();

  // The match the bar is at is the page's selection. Typing lands on one of the three (each
  // letter looks on from the match before); Enter, F3 and Shift go on from there, round the end.
  const std::vector<std::string> matches = {"\"one\"", "\"three\"", "\"four\""};
  const auto selected = [&] {
    return run_script(webview_, "return getSelection().anchorNode?.parentElement?.id ?? null;").json;
  };
  std::string at = selected();
  auto index = std::find(matches.begin(), matches.end(), at) - matches.begin();
  ASSERT_LT(index, 3) << at;
  const struct {
    guint key;
    std::initializer_list<guint> held;
    int step;
  } steps[] = {
      {GDK_KEY_Return, {}, 1},
      {GDK_KEY_Return, {}, 1},
      {GDK_KEY_Return, {}, 1},
      {GDK_KEY_Return, {GDK_KEY_Shift_L}, -1},
      {GDK_KEY_Return, {GDK_KEY_Shift_L}, -1},
      {GDK_KEY_F3, {}, 1},
      {GDK_KEY_F3, {GDK_KEY_Shift_L}, -1},
      {GDK_KEY_F3, {GDK_KEY_Shift_L}, -1},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(e2e::press_key(webview_, step.key, step.held));
    index = (index + 3 + step.step) % 3;
    EXPECT_TRUE(run_until([&] { return (at = selected()) == matches[index]; }))
        << "key " << step.key << " with " << step.held.size() << " held: " << at << " for "
        << matches[index];
  }

  // Escape closes the bar and the page has the keys again.
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_Escape));
  EXPECT_TRUE(run_until([&] { return !gtk_widget_is_visible(field); }));
  EXPECT_TRUE(run_until([&] { return gtk_widget_has_focus(GTK_WIDGET(webview_)); }));

  // Opened again, the field's text is selected: typing replaces it.
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_f, {GDK_KEY_Control_L}));
  ASSERT_TRUE(run_until([&] { return gtk_widget_has_focus(field); }));
  ASSERT_TRUE(type("kiwi"));
  EXPECT_TRUE(run_until([&] { return counted() == "No matches"; })) << counted();
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field)), "kiwi");
}

// Answers every print dialog that maps with Cancel, from inside the loop the dialog runs, and
// keeps the window each was over.
class PrintDialogs {
public:
  PrintDialogs()
      : map_(g_signal_lookup("map", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(map_, 0, on_map, this, nullptr)) {}
  ~PrintDialogs() { g_signal_remove_emission_hook(map_, hook_); }
  PrintDialogs(const PrintDialogs&) = delete;
  PrintDialogs& operator=(const PrintDialogs&) = delete;

  std::vector<GtkWindow*> over;  // a dialog's parent window, one per dialog answered

private:
  static gboolean on_map(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* widget = G_OBJECT(g_value_get_object(&values[0]));
    if (G_OBJECT_TYPE(widget) != g_type_from_name("GtkPrintUnixDialog")) return TRUE;
    auto* self = static_cast<PrintDialogs*>(data);
    self->over.push_back(gtk_window_get_transient_for(GTK_WINDOW(widget)));
    g_idle_add(
        +[](gpointer dialog) {
          gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
          return G_SOURCE_REMOVE;
        },
        widget);
    return TRUE;
  }

  guint map_;
  gulong hook_;
};

TEST_F(PageTools, CtrlPAndThePagesPrintOpenThePrintDialog) {
  ASSERT_TRUE(start_on_site(fruit_page));
  GtkWindow* window = app_->window("main")->window;
  PrintDialogs dialogs;
  ASSERT_TRUE(e2e::click(webview_));
  ASSERT_TRUE(e2e::press_key(webview_, GDK_KEY_p, {GDK_KEY_Control_L}));
  ASSERT_TRUE(run_until([&] { return dialogs.over.size() == 1; }));
  EXPECT_EQ(dialogs.over[0], window);

  // The page's call returns once the person has answered.
  const auto printed = run_script(webview_, "print(); return true;");
  EXPECT_TRUE(printed.ok) << printed.error;
  ASSERT_EQ(dialogs.over.size(), 2u);
  EXPECT_EQ(dialogs.over[1], window);
}

}  // namespace
