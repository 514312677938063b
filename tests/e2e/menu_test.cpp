// The menu group on the real engine: a page builds a window's menu bar and a pop-up menu, a click
// through the X server's test input reaches the page as a `menu` event, and remote pages are
// refused.
#include "app_fixture.hpp"
#include "gobject_ptr.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class Menus : public e2e::AppTest {
protected:
  void SetUpWithDisplay() override {
    ASSERT_TRUE(start());
    window_ = app_->window("main");
  }
  // Runs a page script with `menu(command, args)` calling the menu group and the page's `menu`
  // events collected in window.got.
  json page(const std::string& body) {
    const auto result = e2e::run_script(webview_, R"JS(
      const menu = (command, args) => window.__CASEMENT__.invoke("plugin:menu|" + command, args);
      if (!window.got) {
        window.got = [];
        await window.__CASEMENT__.event.listen("menu", e => window.got.push(e.payload));
      }
    )JS" + body);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok ? json::parse(result.json) : json();
  }
  json got() { return page("return window.got;"); }

  const casement::gtk::NativeWindow* window_ = nullptr;
};

GtkWidget* child(GtkWidget* container, std::size_t n) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  auto* found = static_cast<GtkWidget*>(g_list_nth_data(children, static_cast<guint>(n)));
  g_list_free(children);
  return found;
}

bool ready(GtkWidget* widget) {
  return e2e::run_until([&] {
    return gtk_widget_get_mapped(widget) && gtk_widget_get_allocated_height(widget) > 1;
  });
}

TEST_F(Menus, AClickOnTheWindowsMenuReachesThePageWithTheItemsId) {
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  ASSERT_TRUE(ready(GTK_WIDGET(webview_)));
  const int height_before = gtk_widget_get_allocated_height(GTK_WIDGET(webview_));
  EXPECT_EQ(window_->menu_bar(), nullptr);
  const json previous = page(R"JS(
    const [bar] = await menu("new", { kind: "menu" });
    const [file] = await menu("new", { kind: "submenu", options: { text: "File" } });
    const [first] = await menu("new", { kind: "item", options: { text: "First", id: "first" } });
    const [hello] = await menu("new", { kind: "item", options: { text: "Hello", id: "hello", accelerator: "Ctrl+H" } });
    await menu("append", { rid: file, kind: "submenu", items: [[first, "item"], [hello, "item"]] });
    await menu("append", { rid: bar, kind: "menu", items: [[file, "submenu"]] });
    return await menu("set_as_window_menu", { rid: bar });
  )JS");
  EXPECT_EQ(previous, nullptr);

  GtkWidget* bar = window_->menu_bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(ready(bar));
  // The bar sits above the web view, which fills the rest of the window and keeps its page.
  ASSERT_TRUE(e2e::run_until([&] {
    return gtk_widget_get_allocated_height(GTK_WIDGET(webview_)) < height_before;
  }));
  int x = 0, y = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(GTK_WIDGET(webview_), bar, 0, 0, &x, &y));
  EXPECT_EQ(y, gtk_widget_get_allocated_height(bar));
  EXPECT_EQ(gtk_widget_get_allocated_height(GTK_WIDGET(webview_)) + y, height_before);
  EXPECT_EQ(page("return location.href;"), "casement://localhost/");

  GtkWidget* file = child(bar, 0);
  ASSERT_TRUE(file);
  ASSERT_TRUE(e2e::click_widget(file));
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(file));
  ASSERT_TRUE(submenu && ready(submenu));
  GtkWidget* hello = child(submenu, 1);
  ASSERT_TRUE(hello && ready(hello));
  ASSERT_TRUE(e2e::click_widget(hello));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 1; })) << got();
  EXPECT_EQ(got(), json::array({"hello"}));

  // A new document takes its menus along, and the window its bar.
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/index.html"));
  EXPECT_EQ(window_->menu_bar(), nullptr);
}

TEST_F(Menus, APopupOpensWhereThePageSaysAndItsClickReachesThePage) {
  ASSERT_TRUE(e2e::load(webview_, "casement://localhost/"));
  ASSERT_TRUE(ready(GTK_WIDGET(webview_)));
  const json answer = page(R"JS(
    const [list] = await menu("new", { kind: "menu" });
    for (const id of ["one", "two", "three"]) {
      const [item] = await menu("new", { kind: "item", options: { text: id, id } });
      await menu("append", { rid: list, kind: "menu", items: [[item, "item"]] });
    }
    window.list = list;
    return await menu("popup", { rid: list, kind: "menu", at: { x: 60, y: 40 } });
  )JS");
  EXPECT_EQ(answer, nullptr);

  GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(window_->window));
  ASSERT_NE(menus, nullptr);
  GtkWidget* popup = GTK_WIDGET(g_list_last(menus)->data);
  // Held to the end: GTK lets a closed pop-up go when it likes, and until then it is attached
  // beside the next one, which must not be mistaken for it.
  const casement::gtk::GObjectPtr<GObject> held(G_OBJECT(g_object_ref(popup)));
  ASSERT_TRUE(ready(popup));
  // Its top left is at the point, counted from the client area's top left.
  int client_x = 0, client_y = 0, menu_x = 0, menu_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(webview_)), &client_x, &client_y);
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(popup)), &menu_x, &menu_y);
  // The menu's own margins (theme shadows) shift it by a few pixels at most.
  EXPECT_NEAR(menu_x - client_x, 60, 12);
  EXPECT_NEAR(menu_y - client_y, 40, 12);

  GtkWidget* two = child(popup, 1);
  ASSERT_TRUE(two && ready(two));
  ASSERT_TRUE(e2e::click_widget(two));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 1; })) << got();
  EXPECT_EQ(got(), json::array({"two"}));

  // Without a point it opens at the pointer, which the click left on the first menu's "two".
  // The click closed it.
  ASSERT_TRUE(e2e::run_until([&] { return !gtk_widget_get_mapped(popup); }));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  int pointer_x = 0, pointer_y = 0;
  gdk_device_get_position(pointer, nullptr, &pointer_x, &pointer_y);
  EXPECT_EQ(page("return await menu('popup', { rid: window.list, kind: 'menu' });"), nullptr);
  GtkWidget* again = nullptr;
  for (GList* at = gtk_menu_get_for_attach_widget(GTK_WIDGET(window_->window)); at; at = at->next)
    if (at->data != popup) again = GTK_WIDGET(at->data);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(ready(again));
  gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(again)), &menu_x, &menu_y);
  EXPECT_NEAR(menu_x, pointer_x, 12);
  EXPECT_NEAR(menu_y, pointer_y, 12);
  GtkWidget* three = child(again, 2);
  ASSERT_TRUE(three && ready(three));
  ASSERT_TRUE(e2e::click_widget(three));
  ASSERT_TRUE(e2e::run_until([&] { return got().size() == 2; })) << got();
  EXPECT_EQ(got(), json::array({"two", "three"}));
}

TEST_F(Menus, ARemotePageIsRefusedEveryMenuCommand) {
  site_.page("/", "<!doctype html><title>remote</title><p>remote</p>");
  ASSERT_TRUE(e2e::load(webview_, site_.url("/")));
  const char* commands[] = {
      "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
      "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
      "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};
  json expected = json::array();
  for (const char* command : commands)
    expected.push_back("Command plugin:menu|" + std::string(command) + " not allowed by ACL");
  const auto result = e2e::run_script(webview_, "const commands = " + json(commands).dump() + R"JS(;
    const out = [];
    for (const command of commands) {
      try { await window.__CASEMENT__.invoke("plugin:menu|" + command, { kind: "menu" }); out.push("answered"); }
      catch (reason) { out.push(reason); }
    }
    return out;
  )JS");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(json::parse(result.json), expected);
  EXPECT_EQ(app_->shell().resources().size(), 0u);
}

}  // namespace
