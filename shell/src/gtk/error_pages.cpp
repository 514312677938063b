#include "error_pages.hpp"

#include "script_dialogs.hpp"

#include <memory>
#include <string>

namespace casement::gtk {
namespace {

// The "Try again" button's click reaches the shell through a handler in a script world of its
// own: page scripts cannot see the handler, and the error page itself carries no script.
constexpr const char* retry_world = "casement-error-page";
constexpr const char* retry_handler = "retry";
constexpr const char* state_key = "casement-error-page-state";

std::string retry_script() {
  return "document.addEventListener('click', (event) => {"
         "  if (event.isTrusted && event.target instanceof Element &&"
         "      event.target.closest('#" + std::string(retry_button_id) + "'))"
         "    window.webkit.messageHandlers." + retry_handler + ".postMessage(null);"
         "}, true);";
}

struct SessionStateUnref {
  void operator()(WebKitWebViewSessionState* state) const { webkit_web_view_session_state_unref(state); }
};

// What the shell knows about the error page of one web view.
struct ErrorPage {
  bool requested = false;  // a page of ours is loading
  int starts = 0;          // loads started since it was requested: more than one means it was replaced
  bool showing = false;    // the view's document is a page of ours
  // The history as it was when the web process ended. The engine files the page shown in place
  // of the one that crashed as a new entry after it; putting the history back makes the page
  // stand in for the crashed one, so that Back leads to the page before it and Reload retries it.
  std::unique_ptr<WebKitWebViewSessionState, SessionStateUnref> history;
};

ErrorPage& error_page(WebKitWebView* webview) {
  return *static_cast<ErrorPage*>(g_object_get_data(G_OBJECT(webview), state_key));
}

// `address` is a copy: the view's own address may change under the call.
void show(WebKitWebView* webview, FailureKind kind, const std::string& address) {
  auto& page = error_page(webview);
  page.requested = true;
  page.starts = 0;
  // No base address: the document's origin is then opaque, whatever the failed page's was.
  webkit_web_view_load_alternate_html(webview, error_page_html(kind, address).c_str(),
                                      address.empty() ? "about:blank" : address.c_str(), nullptr);
}

gboolean on_load_failed(WebKitWebView* webview, WebKitLoadEvent, const char* uri, GError* error,
                        gpointer) {
  const auto kind = load_failure_kind(error->domain, error->code);
  if (!kind) return FALSE;  // for the engine and other handlers; nothing to show
  show(webview, *kind, uri ? uri : "");
  return TRUE;
}

const char* ending(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the shell";
  }
  return "ended";
}

void on_terminated(WebKitWebView* webview, WebKitWebProcessTerminationReason reason, gpointer) {
  // The shell ended a page that trapped the person in dialogs, who is on the way elsewhere.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API && ending_trapped_page(webview)) return;
  const char* uri = webkit_web_view_get_uri(webview);
  const std::string address = uri ? uri : "";
  g_warning("casement: the web process showing %s %s", uri ? uri : "no page", ending(reason));
  error_page(webview).history.reset(webkit_web_view_get_session_state(webview));
  show(webview, termination_kind(reason), address);
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
  auto& page = error_page(webview);
  if (event == WEBKIT_LOAD_STARTED && page.requested) ++page.starts;
  if (event != WEBKIT_LOAD_COMMITTED) return;
  page.showing = page.requested && page.starts == 1;
  page.requested = false;
  auto history = std::move(page.history);
  if (page.showing && history) webkit_web_view_restore_session_state(webview, history.get());
}

void on_retry(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  auto* webview = WEBKIT_WEB_VIEW(data);
  // Every page has the listener; only the error page's button retries.
  if (error_page(webview).showing) webkit_web_view_reload(webview);
}

}  // namespace

std::optional<FailureKind> load_failure_kind(GQuark domain, int code) {
  if (domain == WEBKIT_NETWORK_ERROR) {
    if (code == WEBKIT_NETWORK_ERROR_CANCELLED) return std::nullopt;
    return code == WEBKIT_NETWORK_ERROR_TRANSPORT ? FailureKind::unreachable : FailureKind::not_loaded;
  }
  if (domain == WEBKIT_POLICY_ERROR) {
    if (code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) return std::nullopt;
    return FailureKind::not_loaded;  // else the engine shows a line of its own on white
  }
  if (domain == WEBKIT_PLUGIN_ERROR || domain == WEBKIT_DOWNLOAD_ERROR) return std::nullopt;
  if (domain == G_RESOLVER_ERROR) {
    switch (code) {
      case G_RESOLVER_ERROR_NOT_FOUND: return FailureKind::name_not_found;
      // The name service itself could not be asked: what a machine without a network sees.
      case G_RESOLVER_ERROR_TEMPORARY_FAILURE: return FailureKind::no_network;
      default: return FailureKind::unreachable;
    }
  }
  if (domain == G_TLS_ERROR) return FailureKind::insecure;
  if (domain == G_IO_ERROR) {
    switch (code) {
      case G_IO_ERROR_CANCELLED: return std::nullopt;
      case G_IO_ERROR_CONNECTION_REFUSED: return FailureKind::refused;
      case G_IO_ERROR_TIMED_OUT: return FailureKind::timed_out;
      case G_IO_ERROR_HOST_NOT_FOUND: return FailureKind::name_not_found;
      case G_IO_ERROR_NETWORK_UNREACHABLE: return FailureKind::no_network;
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED:
      case G_IO_ERROR_PROXY_FAILED:
      case G_IO_ERROR_PROXY_AUTH_FAILED:
      case G_IO_ERROR_PROXY_NEED_AUTH:
      case G_IO_ERROR_PROXY_NOT_ALLOWED:
        return FailureKind::unreachable;
      default: return FailureKind::not_loaded;
    }
  }
  return FailureKind::not_loaded;
}

FailureKind termination_kind(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return FailureKind::crashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return FailureKind::out_of_memory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return FailureKind::ended;
  }
  return FailureKind::crashed;
}

void connect_error_pages(WebKitWebView* webview) {
  g_object_set_data_full(G_OBJECT(webview), state_key, new ErrorPage,
                         [](gpointer page) { delete static_cast<ErrorPage*>(page); });
  g_signal_connect(webview, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_terminated), nullptr);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webview);
  g_signal_connect_object(content, (std::string("script-message-received::") + retry_handler).c_str(),
                          G_CALLBACK(on_retry), webview, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_in_world(content, retry_handler, retry_world);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      retry_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, retry_world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace casement::gtk
