/*
 * Lets a download through only when a user's gesture led to it, and then only to a file picked in
 * a save dialog. Policy decisions and load commits of each watched view feed a gesture record kept
 * for that view. When the web context reports a download, its SaveDesk checks the address against
 * that record and either cancels the download or holds it as the one being asked about. The
 * engine's request for a destination then opens the dialog, and the response sets the path or
 * cancels. The gesture has to be recorded before the download starts, or it counts as unasked for.
 */
#include "downloads.hpp"

#include "gestures.hpp"
#include "gobject_ptr.hpp"

#include "download/download.hpp"

#include <memory>
#include <optional>
#include <string>

namespace casement::gtk {
namespace {

using download::GestureRecord;

GestureRecord& record_of(WebKitWebView* webview) { return gestures_of(webview).downloads; }

// Only for response decisions, since the cast below needs one. The text belongs to the request and
// may be null.
const char* response_url(WebKitPolicyDecision* decision) {
  return webkit_uri_request_get_uri(
      webkit_response_policy_decision_get_request(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
}

// What the engine does with an answer unless a handler says otherwise: an attachment, or a type
// it cannot show, is saved; anything else is shown.
bool becomes_download(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  // Stays null without headers or a readable disposition, which g_free accepts. For "attachment;
  // filename=a.pdf" it holds just "attachment".
  char* disposition = nullptr;
  const bool attachment =
      headers && soup_message_headers_get_content_disposition(headers, &disposition, nullptr) &&
      g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment || !webkit_response_policy_decision_is_mime_type_supported(decision);
}

gboolean on_decide_policy(WebKitWebView* webview, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  GestureRecord& record = record_of(webview);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    const char* url = response_url(decision);
    // An answer that turns into a download is not reported as shown, so started() is the next to
    // consult the record about it.
    if (url && !becomes_download(WEBKIT_RESPONSE_POLICY_DECISION(decision))) record.shown(url);
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto now = GestureClock::now();
  const bool gesture =
      gestures_of(webview).launches.fresh(webkit_navigation_action_is_user_gesture(action), now);
  // Navigations without a gesture are recorded too, with the flag false. A null address becomes
  // empty because a std::string cannot be made from null.
  record.navigation(url ? url : "", gesture, now);
  return FALSE;
}

// Waits for the commit because a load that becomes a download starts but never commits, and so
// does not count as a change of page.
void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_COMMITTED) record_of(webview).page_changed();
}

// The download folder is null where the user's directories name none; the dialog then opens in the
// home folder.
std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder ? folder : g_get_home_dir();
}

// The save dialog of one web context, and the download it asks for.
class SaveDesk {
public:
  SaveDesk() = default;
  // Signal handlers hold the desk's bare address, so it must stay one object in one place.
  SaveDesk(const SaveDesk&) = delete;
  SaveDesk& operator=(const SaveDesk&) = delete;
  ~SaveDesk();

  void started(WebKitDownload* download);

private:
  struct Asking {
    GObjectPtr<WebKitDownload> download;
    GObjectPtr<GtkFileChooserNative> dialog;  // once the engine asked for a destination
  };

  static gboolean on_decide_destination(WebKitDownload* download, const char* suggested,
                                        gpointer desk);
  static void on_response(GtkNativeDialog*, int response, gpointer desk);
  static void on_finished(WebKitDownload* download, gpointer desk);
  void ask(WebKitDownload* download, const char* suggested);
  void answer(int response);
  // Ends the asking: our handlers leave the download and the dialog, which is closed.
  Asking release();

  // Set from started() until release(), and so also the sign that a save is being asked about.
  // Once answered, a download is written without the desk, and another may ask meanwhile.
  std::optional<Asking> asking_;
};

// The temporary that release() returns keeps the download alive through the cancel, whose signals
// no longer reach the dying desk.
SaveDesk::~SaveDesk() {
  if (asking_) webkit_download_cancel(release().download.get());
}

void SaveDesk::started(WebKitDownload* download) {
  WebKitWebView* webview = webkit_download_get_web_view(download);
  const char* url = webkit_uri_request_get_uri(webkit_download_get_request(download));
  // A download with no view or no address has no record to consult and counts as having no
  // gesture.
  const bool gesture = webview && url && record_of(webview).take(url, GestureClock::now());
  const auto verdict = download::decide(gesture, asking_.has_value());
  if (verdict != download::Verdict::ask) {
    const char* page = webview ? webkit_web_view_get_uri(webview) : nullptr;
    g_message("casement: a download started by %s was %s", page ? page : "no page",
              std::string(download::describe(verdict)).c_str());
    // Without a handler the engine's own would pick a file in the download folder.
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(+[](WebKitDownload*, const char*, gpointer) -> gboolean {
                       // TRUE ends the emission before the engine's default handler runs.
                       return TRUE;
                     }),
                     nullptr);
    webkit_download_cancel(download);
    return;
  }
  // The signal only lends the download, so the desk takes a reference of its own.
  asking_.emplace(
      Asking{GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download))), nullptr});
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
}

gboolean SaveDesk::on_decide_destination(WebKitDownload* download, const char* suggested,
                                         gpointer desk) {
  static_cast<SaveDesk*>(desk)->ask(download, suggested);
  return TRUE;  // the answer comes later: a destination, or the download cancelled
}

// Relies on asking_ being set: the handler that leads here is connected after it is filled and
// disconnected by release().
void SaveDesk::ask(WebKitDownload* download, const char* suggested) {
  GtkWindow* parent = nullptr;
  if (WebKitWebView* webview = webkit_download_get_web_view(download)) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webview));
    // For a view outside any window the toplevel is just its outermost widget, and the dialog then
    // has no parent.
    if (GTK_IS_WINDOW(toplevel)) parent = GTK_WINDOW(toplevel);
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Save Download", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, download_folder().c_str());
  gtk_file_chooser_set_current_name(chooser,
                                    download::suggested_name(suggested ? suggested : "").c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), this);
  // Takes over the reference that the constructor returned.
  asking_->dialog.reset(dialog);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void SaveDesk::on_response(GtkNativeDialog*, int response, gpointer desk) {
  static_cast<SaveDesk*>(desk)->answer(response);
}

void SaveDesk::answer(int response) {
  // Comes first, so that cancelling below does not come back through on_finished().
  Asking asking = release();
  const std::unique_ptr<char, decltype(&g_free)> path(
      response == GTK_RESPONSE_ACCEPT
          ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(asking.dialog.get()))
          : nullptr,
      &g_free);
  // Released once its response emission, still running, is over.
  g_idle_add(+[](gpointer dialog) -> gboolean {
    g_object_unref(dialog);
    return G_SOURCE_REMOVE;
  }, asking.dialog.release());
  // Null for any response but accept, a closed dialog included, and for a choice that has no local
  // path.
  if (!path) {
    webkit_download_cancel(asking.download.get());
    return;
  }
  // With its confirmation on, the chooser accepts an existing file only once the user agreed to
  // replace it. The engine must not be given an existing file otherwise: told not to overwrite
  // it, an HTTP download deletes it as it fails.
  webkit_download_set_allow_overwrite(asking.download.get(),
                                      g_file_test(path.get(), G_FILE_TEST_EXISTS));
  webkit_download_set_destination(asking.download.get(), path.get());
}

void SaveDesk::on_finished(WebKitDownload* download, gpointer desk) {
  // Ended (failed, mostly) before the user answered: the dialog has nothing left to save.
  auto& self = *static_cast<SaveDesk*>(desk);
  // The dialog may still be null here, if the download ended before a destination was asked for.
  if (self.asking_ && self.asking_->download.get() == download) self.release();
}

// Call only while asking_ is set. Moving out of an optional leaves it engaged, hence the reset.
// Handlers go before the dialog is hidden, so nothing that sets off can re-enter the desk.
SaveDesk::Asking SaveDesk::release() {
  Asking asking = std::move(*asking_);
  asking_.reset();
  g_signal_handlers_disconnect_by_data(asking.download.get(), this);
  if (asking.dialog) {
    g_signal_handlers_disconnect_by_data(asking.dialog.get(), this);
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(asking.dialog.get()));
  }
  return asking;
}

}  // namespace

void record_gestures(WebKitWebView* webview) {
  gestures_of(webview);
  g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

void save_for_person(WebKitWebView* webview, const std::string& url) {
  // Recorded first, as a gesture, so that started() can find the same address when the download
  // reports itself.
  record_of(webview).navigation(url, true, GestureClock::now());
  g_object_unref(webkit_web_view_download_uri(webview, url.c_str()));
}

// The desk belongs to the signal connection and is deleted with it, which makes the limit of one
// open dialog hold per web context. Call it once for each context: a second call would add a
// second desk handling the same downloads.
void guard_downloads(WebKitWebContext* web_context) {
  g_signal_connect_data(
      web_context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer desk) {
        static_cast<SaveDesk*>(desk)->started(download);
      }),
      new SaveDesk, +[](gpointer desk, GClosure*) { delete static_cast<SaveDesk*>(desk); },
      GConnectFlags(0));
}

}  // namespace casement::gtk
