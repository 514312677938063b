// What the window gives a person on the site's pages beside the pages' own: spelling guesses
// while writing, find in page, print. Real keys and clicks through the X server.
#include "app_fixture.hpp"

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

}  // namespace
