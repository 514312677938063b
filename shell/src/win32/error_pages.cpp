#include "error_pages.hpp"

#include "engine_text.hpp"

#include "navigation/error_page.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace casement::win32 {
namespace {

// The page a kind of process failure takes down, and what the error page says of it; nothing for
// failures the engine recovers from by itself (the GPU, utility processes) or that end a frame's
// process only, which leaves the page around it.
std::optional<FailureKind> page_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      return FailureKind::crashed;
    default:
      return std::nullopt;
  }
}

// What one view's error page knows: the address it stands in for, while it is shown.
struct ErrorPage {
  std::optional<std::string> failed_address;
  // The top document's last navigation failed on its certificate: the certificate error the
  // engine raises next is that navigation's (ICoreWebView2_14::add_ServerCertificateErrorDetected).
  bool navigation_failed_on_certificate = false;
};

bool certificate_status(COREWEBVIEW2_WEB_ERROR_STATUS status) {
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
      return true;
    default:
      return false;
  }
}

const char* certificate_fault(COREWEBVIEW2_WEB_ERROR_STATUS status) {
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
      return "does not name this site";
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED: return "has expired";
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED: return "was revoked";
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID: return "is not valid";
    default: return "could not be verified";
  }
}

// Every certificate the engine cannot verify is refused: never the engine's own page, whose way
// on would show the site, nor an exception it would remember. A navigation's gives way to the
// shell's error page for its address; a resource of the page is only cancelled.
void refuse_certificate_errors(ICoreWebView2* webview, const std::shared_ptr<ErrorPage>& page,
                               EventTokens& tokens) {
  // Every runtime the backend starts has it (version/runtime_version.hpp's minimum build).
  ComPtr<ICoreWebView2_14> with_certificates;
  if (FAILED(ComPtr<ICoreWebView2>(webview).As(&with_certificates))) return;
  tokens.listen(
      with_certificates.Get(), &ICoreWebView2_14::add_ServerCertificateErrorDetected,
      &ICoreWebView2_14::remove_ServerCertificateErrorDetected,
      [page](ICoreWebView2* sender, ICoreWebView2ServerCertificateErrorDetectedEventArgs* args) {
        args->put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
        auto status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
        args->get_ErrorStatus(&status);
        const auto address =
            engine_string([&](LPWSTR* out) { return args->get_RequestUri(out); }).value_or("");
        std::fprintf(stderr, "casement: %s was not loaded: its certificate %s\n", address.c_str(),
                     certificate_fault(status));
        if (!std::exchange(page->navigation_failed_on_certificate, false)) return S_OK;
        page->failed_address = address;
        sender->NavigateToString(wide(error_page_html(FailureKind::insecure, address)).c_str());
        return S_OK;
      });
}

}  // namespace

void show_error_pages(ICoreWebView2* webview, EventTokens& tokens) {
  auto page = std::make_shared<ErrorPage>();
  tokens.listen(
      webview, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
      [page](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
        auto kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
        args->get_ProcessFailedKind(&kind);
        const auto shown = page_failure(kind);
        if (!shown) return S_OK;
        // A failure of the error page itself keeps the address it stands in for.
        if (!page->failed_address)
          page->failed_address =
              engine_string([&](LPWSTR* out) { return sender->get_Source(out); }).value_or("");
        std::fprintf(stderr, "casement: the page %s %s\n", page->failed_address->c_str(),
                     kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
                         ? "lost its process"
                         : "stopped answering");
        sender->NavigateToString(wide(error_page_html(*shown, *page->failed_address)).c_str());
        return S_OK;
      });
  tokens.listen(webview, &ICoreWebView2::add_WebMessageReceived,
                &ICoreWebView2::remove_WebMessageReceived,
                [page](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
                  if (!page->failed_address) return S_OK;
                  const auto text = engine_string(
                      [&](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
                  const auto source =
                      engine_string([&](LPWSTR* out) { return args->get_Source(out); });
                  if (text != retry_button_id || source != error_page_document) return S_OK;
                  const auto address = *std::exchange(page->failed_address, std::nullopt);
                  sender->Navigate(wide(address).c_str());
                  return S_OK;
                });
  // Any other document in the view ends the error page's part.
  tokens.listen(webview, &ICoreWebView2::add_NavigationCompleted,
                &ICoreWebView2::remove_NavigationCompleted,
                [page](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
                  BOOL success = TRUE;
                  auto status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
                  args->get_IsSuccess(&success);
                  args->get_WebErrorStatus(&status);
                  page->navigation_failed_on_certificate = !success && certificate_status(status);
                  const auto source =
                      engine_string([&](LPWSTR* out) { return sender->get_Source(out); });
                  if (source != error_page_document) page->failed_address.reset();
                  return S_OK;
                });
  refuse_certificate_errors(webview, page, tokens);
}

std::string error_page_retry_script() {
  return "document.addEventListener('click', (event) => {"
         "  if (event.isTrusted && location.href === '" + std::string(error_page_document) + "' &&"
         "      event.target instanceof Element && event.target.closest('#" +
         std::string(retry_button_id) + "'))"
         "    window.chrome.webview.postMessage('" + std::string(retry_button_id) + "');"
         "}, true);";
}

}  // namespace casement::win32
