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
};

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
                [page](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs*) {
                  const auto source =
                      engine_string([&](LPWSTR* out) { return sender->get_Source(out); });
                  if (source != error_page_document) page->failed_address.reset();
                  return S_OK;
                });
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
